-- Demo sales of Marcos for deleting and restoring client payments. Sale 99101 is closed: its
-- R$ 300,00 cash payment was received and settled, so its payments can be neither deleted nor
-- restored until it is reopened. Sale 99102 is open with three lines: R$ 400,00 of the lodging
-- paid inside an open client invoice of the head office (deleting it leaves the invoice, unsettled);
-- a transfer line deleted after its R$ 150,00 cash payment was deleted (the payment cannot come
-- back until the line does); R$ 250,00 of the tour still open. Sale numbers 99101, 99102 and these
-- ids are kept for these rows.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, valor_final,
                    saldo)
SELECT v.id, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', md5('demo-financeiro-venda-marcos')::uuid::text, v.numero,
       current_date - v.dias, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', v.situacao, v.total, v.total, v.saldo
  FROM (VALUES
    (md5('demo-casos-venda-fechada')::uuid::text, 99101, 12, 'F', 300::numeric, 0::numeric),
    (md5('demo-casos-venda-aberta')::uuid::text, 99102, 4, 'A', 650::numeric, 250::numeric)
  ) AS v (id, numero, dias, situacao, total, saldo)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo, data_inicio,
                             data_fim, documento, passageiros, valor_unitario, total_produtos, total_cliente, status)
SELECT l.id, l.venda, 'b42f0434-9c36-46ed-96cb-f5c81f025599', md5('fornecimento-outros-mar-aberto')::uuid::text,
       md5('fornecedor-operadora-mar-aberto')::uuid::text, 'OU', current_date + 30, current_date + 37, l.documento, '0',
       l.valor, l.valor, l.valor, l.status
  FROM (VALUES
    (md5('demo-casos-linha-fechada')::uuid::text, md5('demo-casos-venda-fechada')::uuid::text, 'FE-99101', 300::numeric, 0),
    (md5('demo-casos-linha-hospedagem')::uuid::text, md5('demo-casos-venda-aberta')::uuid::text, 'HO-99102', 400::numeric, 0),
    (md5('demo-casos-linha-traslado')::uuid::text, md5('demo-casos-venda-aberta')::uuid::text, 'TR-99102', 150::numeric, 2),
    (md5('demo-casos-linha-passeio')::uuid::text, md5('demo-casos-venda-aberta')::uuid::text, 'PS-99102', 250::numeric, 0)
  ) AS l (id, venda, documento, valor, status)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = l.venda)
   AND EXISTS (SELECT 1 FROM fornecimento WHERE fornecimento_id = md5('fornecimento-outros-mar-aberto')::uuid::text)
ON CONFLICT DO NOTHING;

-- The closed sale's cash, the client invoice, and the deleted line's cash (cancelled with it).
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        moeda, pessoa_id, tipo, gerado_sistema, venda_id, liquidacao, cancelado, forma_pagamento_id)
SELECT f.id, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', f.conta, f.descricao, current_date - f.dias, current_date - f.dias,
       f.valor, f.valor, 'C', 'BRL', md5('demo-financeiro-venda-marcos')::uuid::text, f.tipo, true, f.venda, f.liquidacao,
       f.cancelado, f.forma
  FROM (VALUES
    (md5('demo-casos-dinheiro-fechada')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', 'Venda 99101 - dinheiro',
     12, 300::numeric, 'pagamento_venda', md5('demo-casos-venda-fechada')::uuid::text, current_date - 12, '0',
     'fc9f5c65-71b2-4bab-ba56-aee44fe6d998'),
    (md5('demo-casos-fatura-cliente')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Fatura Cliente', -20,
     400::numeric, 'fatura_cliente', NULL, NULL::date, '0', NULL),
    (md5('demo-casos-dinheiro-traslado')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', 'Venda 99102 - dinheiro',
     4, 150::numeric, 'pagamento_venda', md5('demo-casos-venda-aberta')::uuid::text, NULL, '1',
     'fc9f5c65-71b2-4bab-ba56-aee44fe6d998')
  ) AS f (id, conta, descricao, dias, valor, tipo, venda, liquidacao, cancelado, forma)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('demo-casos-linha-hospedagem')::uuid::text)
    OR EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('demo-casos-linha-fechada')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5(c.financeiro || '-cat')::uuid::text, c.financeiro, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', c.valor, c.origem
  FROM (VALUES
    (md5('demo-casos-dinheiro-fechada')::uuid::text, 300::numeric, 'venda'),
    (md5('demo-casos-fatura-cliente')::uuid::text, 400::numeric, 'fatura'),
    (md5('demo-casos-dinheiro-traslado')::uuid::text, 150::numeric, 'venda')
  ) AS c (financeiro, valor, origem)
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = c.financeiro)
ON CONFLICT DO NOTHING;

INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, descricao, valor,
                             valor_origem)
SELECT md5('demo-casos-dinheiro-fechada-mov')::uuid::text, md5('demo-casos-dinheiro-fechada')::uuid::text,
       'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', current_date - 12,
       'Venda 99101 - dinheiro', 300, 300
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('demo-casos-dinheiro-fechada')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor, pessoa_id,
                             vencimento, produto, financeiro_id)
SELECT i.id, i.linha, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', i.lado, i.tipo, i.valor, i.pessoa, current_date + i.dias,
       'Outros', i.financeiro
  FROM (VALUES
    (md5('demo-casos-item-fechada')::uuid::text, md5('demo-casos-linha-fechada')::uuid::text, 'C', 'FAT', 300::numeric,
     md5('demo-financeiro-venda-marcos')::uuid::text::char(36), -12, md5('demo-casos-dinheiro-fechada')::uuid::text),
    (md5('demo-casos-item-fechada-fornecedor')::uuid::text, md5('demo-casos-linha-fechada')::uuid::text, 'F', 'FAT',
     -270::numeric, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36), 20, NULL),
    (md5('demo-casos-item-fatura')::uuid::text, md5('demo-casos-linha-hospedagem')::uuid::text, 'C', 'FAT', 400::numeric,
     md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 20, md5('demo-casos-fatura-cliente')::uuid::text),
    (md5('demo-casos-item-traslado')::uuid::text, md5('demo-casos-linha-traslado')::uuid::text, 'C', 'FAT', 150::numeric,
     md5('demo-financeiro-venda-marcos')::uuid::text::char(36), -4, md5('demo-casos-dinheiro-traslado')::uuid::text),
    (md5('demo-casos-item-passeio-saldo')::uuid::text, md5('demo-casos-linha-passeio')::uuid::text, 'C', 'SAL',
     250::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 30, NULL)
  ) AS i (id, linha, lado, tipo, valor, pessoa, dias, financeiro)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = i.linha)
ON CONFLICT DO NOTHING;
