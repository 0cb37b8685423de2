-- Demo air sales paid with corporate ticket cards (sale numbers 99501-99504), for the air-ticket
-- card exports: Marcos's company flies Azul Celeste. 99501 went on a CTA card in two payments,
-- the fare and taxes on one authorisation and the RAV fee on another; 99502, two passengers on
-- one CTA payment; 99503 on a CPB card and 99504 on an EBTA card. 99505 and 99506 went on EBTA
-- cards too, 99506 with a cost centre longer than the file holds; 99507 and 99508 on Cielo cards,
-- 99507 with two segments and an ampersand in the cost centre, 99508 without its authorisation
-- and without segments: the exports show valid and invalid rows. The payments keep the program of
-- the stored card they were made with. Fixed days, so that the files of the demo do not move
-- with the calendar.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final,
                    solicitante_id, aprovador_id)
SELECT md5('cartao-passagem-venda-' || v.numero)::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
       md5('demo-financeiro-venda-marcos')::uuid::text, v.numero, v.dia, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       v.total, v.total, CASE WHEN NOT v.aprovada THEN md5('demo-financeiro-venda-marcos')::uuid::text::char(36) END,
       CASE WHEN v.aprovada THEN md5('demo-financeiro-venda-marcos')::uuid::text::char(36) END
  FROM (VALUES (99501, DATE '2025-03-10', 1040::numeric, false), (99502, DATE '2025-03-11', 1500::numeric, false),
               (99503, DATE '2025-03-12', 700::numeric, false), (99504, DATE '2025-03-13', 900::numeric, false),
               (99505, DATE '2025-03-14', 560::numeric, true), (99506, DATE '2025-03-17', 430::numeric, true),
               (99507, DATE '2025-03-18', 2150::numeric, true), (99508, DATE '2025-03-19', 480::numeric, true))
    AS v (numero, dia, total, aprovada)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
   AND EXISTS (SELECT 1 FROM fornecimento WHERE fornecimento_id = md5('fornecimento-aereo-azul')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo,
                             data_inicio, data_fim, documento, destino, passageiros, valor_unitario, total_produtos,
                             abatimentos, status, numero_externo)
SELECT md5('cartao-passagem-linha-' || l.numero)::uuid::text, md5('cartao-passagem-venda-' || l.numero)::uuid::text,
       '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text,
       md5('fornecedor-aerea-azul-celeste')::uuid::text, 'PA', l.ida, l.volta, l.localizador, l.destino, '1', l.valor,
       l.valor, l.rebate, 0, l.externo
  FROM (VALUES (99501, DATE '2025-04-01', DATE '2025-04-05', 'ACLX01', 'Nacional', 800::numeric, 12.5::numeric, NULL),
               (99502, DATE '2025-04-10', NULL::date, 'ACLX02', 'Internacional', 1400::numeric, 0::numeric, NULL),
               (99503, DATE '2025-04-20', DATE '2025-04-22', 'ACLX03', 'Nacional', 650::numeric, 0::numeric, NULL),
               (99504, DATE '2025-05-02', DATE '2025-05-09', 'ACLX04', 'Internacional', 850::numeric, 0::numeric, NULL),
               (99505, DATE '2025-04-03', DATE '2025-04-04', 'ACLX05', 'Nacional', 480::numeric, 0::numeric, NULL),
               (99506, DATE '2025-04-08', NULL::date, 'ACLX06', 'Nacional', 380::numeric, 0::numeric, NULL),
               (99507, DATE '2025-05-10', DATE '2025-05-20', 'ACLX07', 'Internacional', 1900::numeric, 0::numeric,
                'OS-7781'),
               (99508, DATE '2025-05-12', NULL::date, 'ACLX08', 'Nacional', 430::numeric, 0::numeric, NULL))
    AS l (numero, ida, volta, localizador, destino, valor, rebate, externo)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('cartao-passagem-venda-' || l.numero)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea,
                          voo_numero, classe)
SELECT md5('cartao-passagem-trecho-' || t.numero || '-' || t.ordem)::uuid::text,
       md5('cartao-passagem-linha-' || t.numero)::uuid::text, t.origem, t.destino, t.saida, t.chegada, 'ACL',
       1000 + t.ordem, t.classe
  FROM (VALUES (99501, 1, 'GRU', 'SDU', TIMESTAMP '2025-04-01 08:00', NULL::timestamp, 'Y'),
               (99501, 2, 'SDU', 'GRU', TIMESTAMP '2025-04-05 18:00', NULL, 'Y'),
               (99502, 1, 'GRU', 'LIS', TIMESTAMP '2025-04-10 22:00', NULL, 'J'),
               (99503, 1, 'CGH', 'POA', TIMESTAMP '2025-04-20 07:30', NULL, 'Y'),
               (99503, 2, 'POA', 'CGH', TIMESTAMP '2025-04-22 19:30', NULL, 'Y'),
               (99504, 1, 'GRU', 'EZE', TIMESTAMP '2025-05-02 09:00', NULL, 'Y'),
               (99505, 1, 'CGH', 'SDU', TIMESTAMP '2025-04-03 07:10', TIMESTAMP '2025-04-03 08:15', 'Y'),
               (99505, 2, 'SDU', 'CGH', TIMESTAMP '2025-04-04 19:40', TIMESTAMP '2025-04-04 20:45', 'Y'),
               (99506, 1, 'GRU', 'CNF', TIMESTAMP '2025-04-08 11:00', TIMESTAMP '2025-04-08 12:05', 'Y'),
               -- Stored return first: the file orders by departure.
               (99507, 2, 'MAD', 'GRU', TIMESTAMP '2025-05-20 14:05', TIMESTAMP '2025-05-20 21:50', 'J'),
               (99507, 1, 'GRU', 'MAD', TIMESTAMP '2025-05-10 23:30', TIMESTAMP '2025-05-11 14:20', 'J'))
    AS t (numero, ordem, origem, destino, saida, chegada, classe)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('cartao-passagem-linha-' || t.numero)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id,
                                         passageiro_nome, documento, centro_custo, valor, taxa1, taxa2, taxa_du,
                                         desconto_taxa_du, taxa_rav, total_taxas, valor_total, nome_emissao)
SELECT md5('cartao-passagem-pax-' || p.numero || '-' || p.ordem)::uuid::text,
       md5('cartao-passagem-linha-' || p.numero)::uuid::text, p.pessoa, p.nome, p.bilhete, p.centro, p.tarifa, p.embarque,
       p.outras, p.du, p.desconto_du, p.rav, p.embarque + p.outras, p.tarifa + p.embarque + p.outras + p.du + p.rav,
       CASE WHEN p.numero = 99505 THEN 'PRADO/BEATRIZ MRS' END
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
     'COMERCIAL', 850::numeric, 50::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric),
    (99505, 1, NULL, 'Beatriz Nunes Prado', '9571234500006', 'COMERCIAL', 480::numeric, 60::numeric, 0::numeric,
     20::numeric, 0::numeric, 0::numeric),
    (99506, 1, NULL, 'Caio Vieira Campos', '9571234500007', 'CENTRO DE CUSTO DA DIRETORIA COMERCIAL', 380::numeric,
     50::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric),
    (99507, 1, NULL, 'José da Silva', '9571234500008', 'P&D', 1900::numeric, 250::numeric, 0::numeric, 0::numeric,
     0::numeric, 0::numeric),
    (99508, 1, NULL, 'Maria', '9571234500009', 'COMERCIAL', 430::numeric, 50::numeric, 0::numeric, 0::numeric,
     0::numeric, 0::numeric)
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
    ('99504', 'EBT504', 'Amex', 'EBTA', 0, 900::numeric, DATE '2025-03-13', '378282246310005', 99504),
    ('99505', 'EB5051', 'Visa', 'EBTA', 0, 560::numeric, DATE '2025-03-14', '4556737586899855', 99505),
    ('99506', 'EB5062', 'Visa', 'EBTA', 0, 430::numeric, DATE '2025-03-17', '4556737586899855', 99506),
    ('99507', 'CI5073', 'MasterCard', 'Cielo', 0, 2150::numeric, DATE '2025-03-18', '5105105105105100', 99507),
    ('99508', NULL, 'Visa', 'Cielo', 0, 480::numeric, DATE '2025-03-19', '4556737586899855', 99508)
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
               ('99504', 99504, 900::numeric, DATE '2025-03-13'),
               ('99505', 99505, 560::numeric, DATE '2025-03-14'),
               ('99506', 99506, 430::numeric, DATE '2025-03-17'),
               ('99507', 99507, 2150::numeric, DATE '2025-03-18'),
               ('99508', 99508, 480::numeric, DATE '2025-03-19')) AS i (chave, numero, valor, dia)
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
                 ('99502', '4556737586899855'), ('99503', '5105105105105100'), ('99504', '378282246310005'),
                 ('99505', '4556737586899855'), ('99506', '4556737586899855'), ('99507', '5105105105105100'),
                 ('99508', '4556737586899855'))
      AS n (chave, cartao)
   WHERE p.financeiro_item_pagamento_id = md5('cartao-passagem-pagamento-' || n.chave)::uuid::text
     AND p.numero IS NULL;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER cartao_passagem_demo_numeros BEFORE INSERT ON cartao_credito
  FOR EACH ROW WHEN (NEW.id = md5('demo-cartao-marcos-visa')::uuid::text)
  EXECUTE FUNCTION cartao_passagem_demo_numeros();
