-- Billing accounts of each kind on the banks 001 and 748: a CobreBemX wallet of the head office's
-- Banco do Brasil account, and on a head-office Sicredi account a registered wallet of the
-- bank-billing service and a switched-off fintech account. Runs after the boleto banks exist.
INSERT INTO conta (conta_id, descricao, tipo, banco_id, agencia, numero, digito, moeda)
SELECT 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10', 'Sicredi - Matriz', 'CCO', banco_id, '0710', '38201', '6', 'BRL'
  FROM banco WHERE numero = '748'
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11')
ON CONFLICT DO NOTHING;

INSERT INTO conta_cobranca (conta_cobranca_id, conta_id, tipo, ativa, carteira, registrada,
                            permite_emissao_sem_registro, convenio, cedente_codigo, especie_documento,
                            taxa_banco, layout_remessa, layout_retorno, cobre_bem_layout_remessa,
                            cobre_bem_layout_retorno) VALUES
  ('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'cobre_bem', true, '18', false,
   false, '7654321', NULL, 'DM', 1.75, NULL, NULL, 'CNAB400', 'CNAB400'),
  ('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10', 'zinvo_bancos', true, '1', true,
   false, NULL, '12345', 'DM', 2.10, 'CNAB240', 'CNAB240', NULL, NULL),
  ('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e05', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10', 'pjbank', false, NULL, true,
   true, NULL, NULL, 'DS', 1.90, NULL, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

-- The engine's settings of the CobreBemX wallet: branch, account, the seven-digit agreement and
-- the wallet's variation.
UPDATE conta_cobranca
   SET cobre_bem_config1 = '1234-5', cobre_bem_config2 = '98765-0', cobre_bem_config3 = '7654321',
       cobre_bem_config4 = '019', cobre_bem_tipo_documento = 'DM', cobre_bem_remessa_aceite = 'N'
 WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03' AND cobre_bem_config3 IS NULL;
