-- Return processing: the branch's categories of the settlement lines (interest, discount and bank
-- fee; the head office has none, so its returns ask for them), and receivables waiting for the
-- bank's return numbered as each bank writes them: Banco do Brasil's agreement and ten digits on
-- the CobreBemX wallet, the Sicredi service's year, byte and sequence. Runs after the remittance
-- demo.
INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id, repasse) VALUES
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a711', 'Juros e multas recebidos', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a712', 'Descontos concedidos', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f603', '0')
ON CONFLICT DO NOTHING;
INSERT INTO param (nome, empresa_id, valor)
SELECT v.nome, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', v.valor
  FROM (VALUES ('CategoriaPadraoAcrescimo', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a711'),
               ('CategoriaPadraoDesconto', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a712'),
               ('CategoriaPadraoTaxaBanco', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a708')) AS v(nome, valor)
 WHERE NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = v.nome AND q.empresa_id = '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'
                                        AND q.usuario_id IS NULL);

INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, tipo, boleto_numero, boleto_nosso_numero, conta_boleto_id,
                        cobranca_situacao, boleto_emitido)
SELECT md5('retorno-demo-' || v.boleto)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       'Retorno demo - ' || v.texto, current_date + 20, current_date - 10, v.valor, v.valor, 'C',
       md5(v.pessoa)::uuid::text, 'RD-' || v.boleto, '0', 'normal', v.boleto, v.nosso, v.conta, 2, '1'
  FROM (VALUES
    (8301, 'Banco do Brasil', 410.00, 'remessa-demo-sacado-joao', '7654321' || lpad('8301', 10, '0'), 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03'),
    (8302, 'Banco do Brasil', 95.50, 'remessa-demo-sacado-horizonte', '7654321' || lpad('8302', 10, '0'), 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03'),
    (8321, 'serviço Sicredi', 1250.00, 'remessa-demo-sacado-joao', '262' || lpad('8321', 5, '0') || '4', 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04'),
    (8322, 'serviço Sicredi', 38.00, 'remessa-demo-sacado-horizonte', '262' || lpad('8322', 5, '0') || '2', 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04')
  ) AS v(boleto, texto, valor, pessoa, nosso, conta)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor)
SELECT f.financeiro_id, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', f.valor
  FROM financeiro f
 WHERE f.descricao LIKE 'Retorno demo - %'
   AND NOT EXISTS (SELECT 1 FROM financeiro_categoria c WHERE c.financeiro_id = f.financeiro_id);

-- The server numbers new boletos of these accounts after the demo's numbers, never onto them.
UPDATE conta SET proximo_boleto = 9000
 WHERE conta_id IN ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10')
   AND coalesce(proximo_boleto, 1) < 9000;
