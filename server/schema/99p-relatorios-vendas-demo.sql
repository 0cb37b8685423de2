-- Demonstration of the sales lists (passengers, sales by salesperson, company and payment form,
-- refunds): March 2019
-- sales of both companies, with passengers, air legs (one product that started in February with a
-- leg in March), an open sale, a cancelled passenger and a cancelled line. Sale numbers 99401 on
-- and these ids are kept for these rows.
INSERT INTO pessoa (pessoa_id, nome, tipo, email, data_nascimento, telefone, rg) VALUES
  (md5('rv-demo-pax-ana')::uuid::text, 'Ana Beatriz Lima', 'F', 'ana.lima@example.com', DATE '1990-06-15', '1133334444', '123456789'),
  (md5('rv-demo-pax-carla')::uuid::text, 'Carla Mendes', 'F', 'carla.mendes@example.com', DATE '1985-01-10', NULL, NULL),
  (md5('rv-demo-pax-davi')::uuid::text, 'Davi Rocha', 'F', 'davi.rocha@example.com', NULL, NULL, NULL),
  (md5('rv-demo-pax-eva')::uuid::text, 'Eva Santos', 'F', 'eva.santos@example.com', DATE '2001-11-30', NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, intermediario_id,
                    total_produtos, valor_final)
SELECT md5('rv-demo-venda-' || v.numero)::uuid::text, md5('vendas-demo-vendedor-' || v.vendedor)::uuid::text,
       md5('vendas-demo-cliente-' || v.cliente)::uuid::text, v.numero, v.dia, v.empresa::varchar(36), v.situacao,
       CASE WHEN v.intermediario IS NOT NULL THEN md5('vendas-demo-vendedor-' || v.intermediario)::uuid::text END,
       v.total, v.total
  FROM (VALUES
    (99401, 0, 0, DATE '2019-03-01', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'F', NULL::int, 2400.00),
    (99402, 1, 1, DATE '2019-03-05', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'A', 2, 2700.00),
    (99403, 0, 2, DATE '2019-03-03', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'F', NULL::int, 1580.00)
  ) AS v (numero, vendedor, cliente, dia, empresa, situacao, intermediario, total)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-vendedor-2')::uuid::text)
ON CONFLICT DO NOTHING;

-- Line, sale, supply, type, start, end, status, products, taxes, DU, RAV, commission, discount.
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo,
                             data_inicio, data_fim, documento, passageiros, valor_unitario, total_produtos,
                             total_cliente, total_taxas, taxa_du, taxa_rav, valor_comissao, desconto, status,
                             data_cancelamento, destino, nome_pacote, diarias)
SELECT md5('rv-demo-linha-' || l.chave)::uuid::text, md5('rv-demo-venda-' || l.numero)::uuid::text, fo.produto_id,
       fo.fornecimento_id, fo.fornecedor_id, l.tipo, l.inicio, l.fim, 'RV' || l.chave, '1', l.produtos, l.produtos,
       l.produtos, l.taxas, l.du, l.rav, l.comissao, l.desconto, l.status,
       CASE WHEN l.status = 1 THEN DATE '2019-03-04' END, CASE WHEN l.tipo IN ('PA', 'PT') THEN 'Nordeste' END,
       CASE WHEN l.tipo = 'PT' THEN 'Nordeste Completo' END, CASE WHEN l.tipo = 'DH' THEN 5 END
  FROM (VALUES
    ('1-PA', 99401, 'fornecimento-aereo-azul', 'PA', DATE '2019-03-20', DATE '2019-04-05', 0, 2400.00, 300.00, 100.00, 40.00, 144.00, 0.00),
    ('2-DH', 99402, 'vpp-demo-fornecimento-DH', 'DH', DATE '2019-02-25', DATE '2019-03-02', 0, 1500.00, 0.00, 0.00, 0.00, 150.00, 20.00),
    ('2-PA', 99402, 'fornecimento-aereo-azul', 'PA', DATE '2019-02-20', DATE '2019-03-10', 0, 1200.00, 100.00, 50.00, 0.00, 72.00, 0.00),
    ('3-PT', 99403, 'vpp-demo-fornecimento-PT', 'PT', DATE '2019-03-15', DATE '2019-03-22', 0, 1200.00, 0.00, 0.00, 0.00, 120.00, 0.00),
    ('3-SV', 99403, 'fornecimento-seguro-horizonte', 'SV', DATE '2019-03-15', DATE '2019-03-22', 1, 380.00, 0.00, 0.00, 0.00, 38.00, 0.00)
  ) AS l (chave, numero, fornecimento, tipo, inicio, fim, status, produtos, taxas, du, rav, comissao, desconto)
  JOIN fornecimento fo ON fo.fornecimento_id = md5(l.fornecimento)::uuid::text
 WHERE EXISTS (SELECT 1 FROM vendas v WHERE v.id = md5('rv-demo-venda-' || l.numero)::uuid::text)
ON CONFLICT DO NOTHING;

-- The first air line leaves on the 20th and comes back on 5 April; the second started in
-- February and flies again on 10 March.
INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea)
SELECT md5('rv-demo-trecho-' || t.linha || '-' || t.n)::uuid::text, md5('rv-demo-linha-' || t.linha)::uuid::text,
       t.origem, t.destino, t.saida, t.saida + interval '3 hours', 'ACL'
  FROM (VALUES
    ('1-PA', 0, 'GRU', 'REC', TIMESTAMP '2019-03-20 08:00'), ('1-PA', 1, 'REC', 'FEN', TIMESTAMP '2019-03-20 14:00'),
    ('1-PA', 2, 'FEN', 'GRU', TIMESTAMP '2019-04-05 10:00'),
    ('2-PA', 0, 'GRU', 'SSA', TIMESTAMP '2019-02-20 07:00'), ('2-PA', 1, 'SSA', 'GRU', TIMESTAMP '2019-03-10 19:00')
  ) AS t (linha, n, origem, destino, saida)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos vp WHERE vp.vendas_produtos_id = md5('rv-demo-linha-' || t.linha)::uuid::text)
ON CONFLICT DO NOTHING;

-- Passenger, line, person (none: typed in the sale only), name, value, DU, RAV, total, cancelled on.
INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id,
                                         passageiro_nome, nome_emissao, valor, taxa1, taxa_du, taxa_rav, valor_cliente,
                                         valor_total, data_cancelamento)
SELECT md5('rv-demo-pax-' || p.chave)::uuid::text, md5('rv-demo-linha-' || p.linha)::uuid::text,
       CASE WHEN p.pessoa IS NOT NULL THEN md5('rv-demo-pax-' || p.pessoa)::uuid::text END, p.nome, upper(p.nome),
       p.valor, p.taxa, p.du, p.rav, p.valor, p.valor + p.taxa + p.du + p.rav, p.cancelado
  FROM (VALUES
    ('1-PA-ana', '1-PA', 'ana', 'Ana Beatriz Lima', 1200.00, 150.00, 50.00, 20.00, NULL::date),
    ('1-PA-bruno', '1-PA', NULL, 'Bruno Lima', 1200.00, 150.00, 50.00, 20.00, NULL::date),
    ('2-DH-carla', '2-DH', 'carla', 'Carla Mendes', 1500.00, 0.00, 0.00, 0.00, NULL::date),
    ('2-PA-davi', '2-PA', 'davi', 'Davi Rocha', 1200.00, 100.00, 50.00, 0.00, NULL::date),
    ('3-PT-eva', '3-PT', 'eva', 'Eva Santos', 1200.00, 0.00, 0.00, 0.00, NULL::date),
    ('3-SV-eva', '3-SV', 'eva', 'Eva Santos', 380.00, 0.00, 0.00, 0.00, DATE '2019-03-04')
  ) AS p (chave, linha, pessoa, nome, valor, taxa, du, rav, cancelado)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos vp WHERE vp.vendas_produtos_id = md5('rv-demo-linha-' || p.linha)::uuid::text)
ON CONFLICT DO NOTHING;

-- The payment items of these sales (sales by payment form). The card entry of the head office is
-- settled and also takes the hotel's card item of the second sale and, on purpose, an item of the
-- branch's package, which a head-office search never lists.
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, liquidacao, valor, valor_final, movimento,
                        pessoa_id, tipo, boleto_numero, gerado_sistema)
SELECT md5('rv-demo-financeiro-' || f.chave)::uuid::text, f.empresa::varchar(36), f.descricao, f.vencimento, f.liquidacao,
       f.valor, f.valor, 'C', md5('vendas-demo-cliente-' || f.cliente)::uuid::text, f.tipo, f.boleto, true
  FROM (VALUES
    ('cartao', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Cartão das vendas 99401 e 99402', DATE '2019-04-01',
     DATE '2019-04-02', 4340.00, 0, 'normal', NULL::int),
    ('cheque', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Cheque da venda 99402', DATE '2019-03-20', NULL::date, 600.00,
     1, 'normal', NULL::int),
    ('boleto', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'Boleto da venda 99403', DATE '2019-03-25', NULL::date, 1200.00,
     2, 'normal', 501),
    ('fatura', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Fatura da venda 99402', DATE '2019-04-10', NULL::date, 1350.00,
     1, 'fatura_cliente', NULL::int)
  ) AS f (chave, empresa, descricao, vencimento, liquidacao, valor, cliente, tipo, boleto)
 WHERE EXISTS (SELECT 1 FROM vendas v WHERE v.id = md5('rv-demo-venda-99401')::uuid::text)
ON CONFLICT DO NOTHING;

-- Payment data: card, cheque and the supplier's "other" form with its details.
INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, parcelas, autorizacao_cartao, operadora,
                                       cartao_ultimos_digitos, cheque_numero, banco, detalhes, valor, pessoa_id,
                                       forma_pagamento_id, cliente_fornecedor)
SELECT md5('rv-demo-pagamento-' || p.chave)::uuid::text, p.parcelas, p.autorizacao, p.operadora, p.final, p.cheque,
       p.banco, p.detalhes, p.valor, md5('vendas-demo-cliente-0')::uuid::text, p.forma, p.lado
  FROM (VALUES
    ('cartao', 3, 'AUT123', 'Visa', '4242', NULL::int, NULL, NULL, 2840.00, '348e3bd9-7e6a-47cf-a387-8e685996a56f', 'C'),
    ('cheque', 1, NULL, NULL, NULL, 117, '341', NULL, 600.00, '253484f0-ebce-4db0-ac21-7e221cd49a2b', 'C'),
    ('outros', 1, NULL, NULL, NULL, NULL::int, NULL, E'Cartão X\r\nfatura de abril', 2300.00,
     'dc944cc7-9bc3-40a3-b3d6-237c61e72d70', 'F')
  ) AS p (chave, parcelas, autorizacao, operadora, final, cheque, banco, detalhes, valor, forma, lado)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-cliente-0')::uuid::text)
ON CONFLICT DO NOTHING;

-- Item, line, side, kind, value, payment form, payment data, entry.
INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor,
                             pessoa_id, vencimento, forma_pagamento_id, financeiro_item_pagamento_id, financeiro_id)
SELECT md5('rv-demo-item-' || i.chave)::uuid::text, md5('rv-demo-linha-' || i.linha)::uuid::text, v.empresa_id,
       i.lado, i.tipo, i.valor, v.pagante_id, DATE '2019-03-30', i.forma,
       CASE WHEN i.pagamento IS NOT NULL THEN md5('rv-demo-pagamento-' || i.pagamento)::uuid::text END,
       CASE WHEN i.financeiro IS NOT NULL THEN md5('rv-demo-financeiro-' || i.financeiro)::uuid::text END
  FROM (VALUES
    ('pa-cartao', '1-PA', 'C', 'FAT', 2840.00, '348e3bd9-7e6a-47cf-a387-8e685996a56f', 'cartao', 'cartao'),
    ('pa-outros-fornecedor', '1-PA', 'F', 'FAT', -2300.00, 'dc944cc7-9bc3-40a3-b3d6-237c61e72d70', 'outros', NULL),
    ('dh-cartao', '2-DH', 'C', 'FAT', 1500.00, '348e3bd9-7e6a-47cf-a387-8e685996a56f', NULL, 'cartao'),
    ('dh-cheque', '2-DH', 'C', 'FAT', 600.00, '253484f0-ebce-4db0-ac21-7e221cd49a2b', 'cheque', 'cheque'),
    ('dh-outros', '2-DH', 'C', 'FAT', 100.00, NULL, NULL, 'cheque'),
    ('pa2-retido', '2-PA', 'C', 'REI', 72.00, NULL, NULL, NULL),
    ('pa2-fatura', '2-PA', 'C', 'FAT', 1350.00, NULL, NULL, 'fatura'),
    ('pt-boleto', '3-PT', 'C', 'FAT', 1200.00, NULL, NULL, 'boleto'),
    ('pt-cartao', '3-PT', 'C', 'FAT', 0.00, '348e3bd9-7e6a-47cf-a387-8e685996a56f', NULL, 'cartao'),
    -- Refunds: not invoiced yet (forty cents, shown as no refund at all), invoiced, settled.
    ('rmb-nao-faturado', '3-PT', 'C', 'RMB', -0.40, NULL, NULL, NULL),
    ('rmb-faturado', '2-DH', 'F', 'RMB', 120.00, NULL, NULL, 'cheque'),
    ('rmb-liquidado', '3-PT', 'C', 'RMB', -80.00, NULL, NULL, 'cartao')
  ) AS i (chave, linha, lado, tipo, valor, forma, pagamento, financeiro)
  JOIN vendas_produtos vp ON vp.vendas_produtos_id = md5('rv-demo-linha-' || i.linha)::uuid::text
  JOIN vendas v ON v.id = vp.vendas_id
ON CONFLICT DO NOTHING;
