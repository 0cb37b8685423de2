-- Receivables for the remittance screen: on the service wallet of the head office's Sicredi
-- account one in every billing state, a pending write-off settled and past due, a deleted one
-- waiting for its write-off, a deleted and an overdue one the screen leaves out, and one without
-- billing account; on the CobreBemX wallet of the Banco do Brasil account an entry, a pending
-- registration and a pending change. The payers and the accounts' holder have what a bank file
-- needs (the Sicredi account's holder). Runs after the billing accounts exist.
INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cpf, cnpj, endereco, numero, complemento, bairro, cep, cidade_id)
SELECT v.pessoa_id, v.nome, v.razao_social, v.tipo, v.cpf, v.cnpj, v.endereco, v.numero, v.complemento, v.bairro, v.cep,
       (SELECT c.cidade_id FROM cidade c WHERE c.codigo_ibge = v.ibge LIMIT 1)
  FROM (VALUES
    (md5('remessa-demo-sacado-joao')::uuid::text, 'João da Silva Conceição', NULL, 'F', '12345678909', NULL,
     'Rua das Acácias', '120 ap. 3', NULL, 'Centro', '88010000', '4205407'),
    (md5('remessa-demo-sacado-horizonte')::uuid::text, 'Turismo Horizonte', 'Turismo Horizonte S/A', 'J', NULL,
     '28496352000107', 'Av. Brasil', '1500', NULL, 'Jardim América', '01430001', '3550308'),
    (md5('remessa-demo-titular')::uuid::text, 'Agência Viagens', 'Agência Viagens Ltda', 'J', NULL, '12345678000195',
     'Rua Felipe Schmidt', '300', 'sala 2', 'Centro', '88010001', '4205407')
  ) AS v(pessoa_id, nome, razao_social, tipo, cpf, cnpj, endereco, numero, complemento, bairro, cep, ibge)
ON CONFLICT DO NOTHING;

UPDATE conta SET titular_id = md5('remessa-demo-titular')::uuid::text
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10' AND titular_id IS NULL;

INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, tipo, boleto_numero, boleto_nosso_numero, conta_boleto_id,
                        cobranca_situacao, boleto_emitido, liquidacao)
SELECT md5('remessa-demo-' || v.chave)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Remessa demo - ' || v.texto,
       current_date + v.dias, current_date - 15, v.valor, v.valor, 'C', md5(v.pessoa)::uuid::text, 'RM-' || v.chave,
       v.cancelado, 'normal', v.boleto, CASE WHEN v.situacao IN (2, 3, 5, 6, 7, 8) THEN v.boleto || '-0' END, v.conta,
       v.situacao, CASE WHEN v.situacao = 0 THEN '0' ELSE '1' END,
       CASE WHEN v.liquidado THEN current_date - 2 END
  FROM (VALUES
    ('s0', 'sem registro', 75, 150.00, 'remessa-demo-sacado-joao', '0', 8100, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 0, false),
    ('s1', 'registro pendente', 75, 320.50, 'remessa-demo-sacado-horizonte', '0', 8101, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 1, false),
    ('s2', 'aguardando retorno', 75, 80.00, 'remessa-demo-sacado-joao', '0', 8102, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 2, false),
    ('s3', 'registrado', 75, 99.90, 'remessa-demo-sacado-horizonte', '0', 8103, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 3, false),
    ('s4', 'rejeitado', 75, 210.00, 'remessa-demo-sacado-joao', '0', 8104, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 4, false),
    ('s5', 'liquidado', 75, 45.00, 'remessa-demo-sacado-horizonte', '0', 8105, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 5, true),
    ('s6', 'baixa pendente', 75, 130.00, 'remessa-demo-sacado-joao', '0', 8106, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 6, false),
    ('s7', 'baixado', 75, 60.00, 'remessa-demo-sacado-horizonte', '0', 8107, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 7, false),
    ('s8', 'alteração pendente', 75, 275.00, 'remessa-demo-sacado-joao', '0', 8108, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 8, false),
    ('s6v', 'baixa pendente vencida', -20, 180.00, 'remessa-demo-sacado-horizonte', '0', 8109, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 6, true),
    ('s6x', 'baixa pendente excluída', 75, 95.00, 'remessa-demo-sacado-joao', '1', 8110, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 6, false),
    ('s0x', 'excluída', 75, 70.00, 'remessa-demo-sacado-horizonte', '1', 8111, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 0, false),
    ('s0v', 'vencida', -5, 88.00, 'remessa-demo-sacado-joao', '0', 8112, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04', 0, false),
    ('sc', 'sem conta para boleto', 75, 115.00, 'remessa-demo-sacado-horizonte', '0', NULL, NULL, 0, false),
    ('c0', 'CobreBem sem registro', 60, 1500.00, 'remessa-demo-sacado-joao', '0', 8201, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03', 0, false),
    ('c1', 'CobreBem registro pendente', 60, 89.90, 'remessa-demo-sacado-horizonte', '0', 8202, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03', 1, false),
    ('c8', 'CobreBem alteração pendente', 60, 250.00, 'remessa-demo-sacado-joao', '0', 8203, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03', 8, false)
  ) AS v(chave, texto, dias, valor, pessoa, cancelado, boleto, conta, situacao, liquidado)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor)
SELECT f.financeiro_id, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', f.valor
  FROM financeiro f
 WHERE f.descricao LIKE 'Remessa demo - %'
   AND NOT EXISTS (SELECT 1 FROM financeiro_categoria c WHERE c.financeiro_id = f.financeiro_id);
