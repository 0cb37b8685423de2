-- Demo air sales paid with corporate ticket cards (sale numbers 99501-99504), for the air-ticket
-- card exports: Marcos's company flies Azul Celeste. 99501 went on a CTA card in two payments,
-- the fare and taxes on one authorisation and the RAV fee on another; 99502, two passengers on
-- one CTA payment; 99503 on a CPB card and 99504 on an EBTA card. The payments keep the
-- program of the stored card they were made with. Fixed days, so that the files of the demo do
-- not move with the calendar.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final,
                    solicitante_id, aprovador_id)
SELECT md5('cartao-passagem-venda-' || v.numero)::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
       md5('demo-financeiro-venda-marcos')::uuid::text, v.numero, v.dia, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       v.total, v.total, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), NULL
  FROM (VALUES (99501, DATE '2025-03-10', 1040::numeric), (99502, DATE '2025-03-11', 1500::numeric),
               (99503, DATE '2025-03-12', 700::numeric), (99504, DATE '2025-03-13', 900::numeric))
    AS v (numero, dia, total)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
   AND EXISTS (SELECT 1 FROM fornecimento WHERE fornecimento_id = md5('fornecimento-aereo-azul')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo,
                             data_inicio, data_fim, documento, destino, passageiros, valor_unitario, total_produtos,
                             abatimentos, status)
SELECT md5('cartao-passagem-linha-' || l.numero)::uuid::text, md5('cartao-passagem-venda-' || l.numero)::uuid::text,
       '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text,
       md5('fornecedor-aerea-azul-celeste')::uuid::text, 'PA', l.ida, l.volta, l.localizador, l.destino, '1', l.valor,
       l.valor, l.rebate, 0
  FROM (VALUES (99501, DATE '2025-04-01', DATE '2025-04-05', 'ACLX01', 'Nacional', 800::numeric, 12.5::numeric),
               (99502, DATE '2025-04-10', NULL::date, 'ACLX02', 'Internacional', 1400::numeric, 0::numeric),
               (99503, DATE '2025-04-20', DATE '2025-04-22', 'ACLX03', 'Nacional', 650::numeric, 0::numeric),
               (99504, DATE '2025-05-02', DATE '2025-05-09', 'ACLX04', 'Internacional', 850::numeric, 0::numeric))
    AS l (numero, ida, volta, localizador, destino, valor, rebate)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('cartao-passagem-venda-' || l.numero)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, codigo_cia_aerea, voo_numero,
                          classe)
SELECT md5('cartao-passagem-trecho-' || t.numero || '-' || t.ordem)::uuid::text,
       md5('cartao-passagem-linha-' || t.numero)::uuid::text, t.origem, t.destino, t.saida, 'ACL', 1000 + t.ordem, t.classe
  FROM (VALUES (99501, 1, 'GRU', 'SDU', TIMESTAMP '2025-04-01 08:00', 'Y'),
               (99501, 2, 'SDU', 'GRU', TIMESTAMP '2025-04-05 18:00', 'Y'),
               (99502, 1, 'GRU', 'LIS', TIMESTAMP '2025-04-10 22:00', 'J'),
               (99503, 1, 'CGH', 'POA', TIMESTAMP '2025-04-20 07:30', 'Y'),
               (99503, 2, 'POA', 'CGH', TIMESTAMP '2025-04-22 19:30', 'Y'),
               (99504, 1, 'GRU', 'EZE', TIMESTAMP '2025-05-02 09:00', 'Y'))
    AS t (numero, ordem, origem, destino, saida, classe)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('cartao-passagem-linha-' || t.numero)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id,
                                         passageiro_nome, documento, centro_custo, valor, taxa1, taxa2, taxa_du,
                                         desconto_taxa_du, taxa_rav, total_taxas, valor_total)
SELECT md5('cartao-passagem-pax-' || p.numero || '-' || p.ordem)::uuid::text,
       md5('cartao-passagem-linha-' || p.numero)::uuid::text, p.pessoa, p.nome, p.bilhete, p.centro, p.tarifa, p.embarque,
       p.outras, p.du, p.desconto_du, p.rav, p.embarque + p.outras, p.tarifa + p.embarque + p.outras + p.du + p.rav
  FROM (VALUES
    (99501, 1, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Marcos Vieira Campos', '9571234500001',
     'COMERCIAL', 800::numeric, 60::numeric, 5.35::numeric, 0::numeric, 0::numeric, 40::numeric),
    (99502, 1, NULL::char(36), 'Luísa Campos Prado', '9571234500002', 'DIRETORIA', 700::numeric, 120::numeric,
     0::numeric, 25::numeric, 5::numeric, 0::numeric),
    (99502, 2, NULL::char(36), 'Otávio Campos Prado', '9571234500003', 'DIRETORIA', 700::numeric, 120::numeric,
     0::numeric, 25::numeric, 5::numeric, 0::numeric),
    (99503, 1, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Marcos Vieira Campos', '9571234500004',
     'COMERCIAL', 650::numeric, 50::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric),
    (99504, 1, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Marcos Vieira Campos', '9571234500005',
     'COMERCIAL', 850::numeric, 50::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric)
  ) AS p (numero, ordem, pessoa, nome, bilhete, centro, tarifa, embarque, outras, du, desconto_du, rav)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('cartao-passagem-linha-' || p.numero)::uuid::text)
ON CONFLICT DO NOTHING;

-- The card payments straight to the airline; their numbers are written encrypted further down.
INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, parcelas, autorizacao_cartao, validade, nome,
                                       operadora, cartao_passagem, referente, moeda, valor, pessoa_id, vencimento,
                                       forma_pagamento_id, cliente_fornecedor, cartao_ultimos_digitos, pagante_id)
SELECT md5('cartao-passagem-pagamento-' || p.chave)::uuid::text, 1, p.autorizacao, DATE '2028-02-29', 'MARCOS V CAMPOS',
       p.operadora, p.programa, p.referente, 'BRL', p.valor, md5('fornecedor-aerea-azul-celeste')::uuid::text,
       p.dia, '348e3bd9-7e6a-47cf-a387-8e685996a56f', 'F', right(p.cartao, 4),
       md5('demo-financeiro-venda-marcos')::uuid::text
  FROM (VALUES
    ('99501-tarifa', 'CTA501A', 'Visa', 'CTA', 0, 865.35::numeric, DATE '2025-03-10', '4556737586899855', 99501),
    ('99501-rav', 'CTA501B', 'Visa', 'CTA', 1, 40::numeric, DATE '2025-03-10', '4556737586899855', 99501),
    ('99502', 'CTA502', 'Visa', 'CTA', 0, 1680::numeric, DATE '2025-03-11', '4556737586899855', 99502),
    ('99503', 'CPB503', 'MasterCard', 'CPB', 0, 700::numeric, DATE '2025-03-12', '5105105105105100', 99503),
    ('99504', 'EBT504', 'Amex', 'EBTA', 0, 900::numeric, DATE '2025-03-13', '378282246310005', 99504)
  ) AS p (chave, autorizacao, operadora, programa, referente, valor, dia, cartao, numero)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('cartao-passagem-venda-' || p.numero)::uuid::text)
ON CONFLICT DO NOTHING;

-- The client's and the airline's entries of each payment on its air line.
INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor,
                             pessoa_id, vencimento, produto, financeiro_item_pagamento_id, forma_pagamento_id)
SELECT md5('cartao-passagem-item-' || i.chave || '-' || l.lado)::uuid::text,
       md5('cartao-passagem-linha-' || i.numero)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', l.lado, 'FAT',
       CASE WHEN l.lado = 'C' THEN i.valor ELSE -i.valor END,
       CASE WHEN l.lado = 'C' THEN md5('demo-financeiro-venda-marcos')::uuid::text
            ELSE md5('fornecedor-aerea-azul-celeste')::uuid::text END,
       i.dia, 'Aéreo', md5('cartao-passagem-pagamento-' || i.chave)::uuid::text, '348e3bd9-7e6a-47cf-a387-8e685996a56f'
  FROM (VALUES ('99501-tarifa', 99501, 865.35::numeric, DATE '2025-03-10'),
               ('99501-rav', 99501, 40::numeric, DATE '2025-03-10'),
               ('99502', 99502, 1680::numeric, DATE '2025-03-11'),
               ('99503', 99503, 700::numeric, DATE '2025-03-12'),
               ('99504', 99504, 900::numeric, DATE '2025-03-13')) AS i (chave, numero, valor, dia)
 CROSS JOIN (VALUES ('C'), ('F')) AS l (lado)
 WHERE EXISTS (SELECT 1 FROM financeiro_item_pagamento
                WHERE financeiro_item_pagamento_id = md5('cartao-passagem-pagamento-' || i.chave)::uuid::text)
ON CONFLICT DO NOTHING;

-- Schema files run without the server's card key; the server sets it when it writes the demo
-- cards (Marcos's CTA Visa, on every start), and the demo payments' numbers are encrypted then.
CREATE OR REPLACE FUNCTION cartao_passagem_demo_numeros() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE financeiro_item_pagamento p SET numero = n.cartao
    FROM (VALUES ('99501-tarifa', '4556737586899855'), ('99501-rav', '4556737586899855'),
                 ('99502', '4556737586899855'), ('99503', '5105105105105100'), ('99504', '378282246310005'))
      AS n (chave, cartao)
   WHERE p.financeiro_item_pagamento_id = md5('cartao-passagem-pagamento-' || n.chave)::uuid::text
     AND p.numero IS NULL;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER cartao_passagem_demo_numeros BEFORE INSERT ON cartao_credito
  FOR EACH ROW WHEN (NEW.id = md5('demo-cartao-marcos-visa')::uuid::text)
  EXECUTE FUNCTION cartao_passagem_demo_numeros();
