-- Receiving a sale's payments in the demo head office: cash lands in its cash account, cheques in
-- its cheque account, both settled at once. Companies keep the settings they have set.
INSERT INTO param (nome, empresa_id, valor)
SELECT p.nome, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', p.valor
  FROM (VALUES ('ContaPadraoDinheiro', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02'),
               ('ContaPadraoCheque', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05'),
               ('LiquidarDinheiro', 'True'),
               ('LiquidarCheque', 'True')) AS p(nome, valor)
 WHERE EXISTS (SELECT 1 FROM empresa x WHERE x.empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11')
   AND NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = p.nome
                      AND q.empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' AND q.usuario_id IS NULL)
ON CONFLICT DO NOTHING;


-- Demo sale 88002 of Marcos: a CVC package (always invoiced by hand) whose supplier is owed an
-- open item, and a transfer already in a supplier invoice. These ids are kept for these rows.
INSERT INTO produto (id, nome, tipo, passageiros, ativo) VALUES
  (md5('demo-pagamentos-produto-cvc')::uuid::text, 'Pacote CVC', 'CV', '0', true)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao)
SELECT md5('demo-pagamentos-fornecimento-cvc')::uuid::text, md5('demo-pagamentos-produto-cvc')::uuid::text,
       md5('fornecedor-operadora-mar-aberto')::uuid::text, 10
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('fornecedor-operadora-mar-aberto')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final, saldo)
SELECT md5('demo-pagamentos-venda')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
       md5('demo-financeiro-venda-marcos')::uuid::text, 88002, current_date - 3,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 2300, 2300, 2300
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
   AND EXISTS (SELECT 1 FROM fornecimento WHERE fornecimento_id = md5('demo-pagamentos-fornecimento-cvc')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo, data_inicio,
                             data_fim, documento, passageiros, valor_unitario, total_produtos, total_cliente, status)
SELECT v.id, md5('demo-pagamentos-venda')::uuid::text, v.produto, v.fornecimento,
       md5('fornecedor-operadora-mar-aberto')::uuid::text, v.tipo, current_date + 40, current_date + 47, v.documento, '0',
       v.valor, v.valor, v.valor, 0
  FROM (VALUES
    (md5('demo-pagamentos-venda-cvc')::uuid::text, md5('demo-pagamentos-produto-cvc')::uuid::text,
     md5('demo-pagamentos-fornecimento-cvc')::uuid::text, 'CV', 'CVC-88002', 1800::numeric),
    (md5('demo-pagamentos-venda-traslado')::uuid::text, 'b42f0434-9c36-46ed-96cb-f5c81f025599',
     md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU', 'TR-88002', 500::numeric)
  ) AS v (id, produto, fornecimento, tipo, documento, valor)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('demo-pagamentos-venda')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, tipo,
                        gerado_sistema)
SELECT md5('demo-pagamentos-fatura-traslado')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Fatura Fornecedor',
       current_date + 15, 450, 450, 'D', md5('fornecedor-operadora-mar-aberto')::uuid::text, 'fatura_fornecedor', true
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('demo-pagamentos-venda-traslado')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5('demo-pagamentos-fatura-traslado-cat')::uuid::text, md5('demo-pagamentos-fatura-traslado')::uuid::text,
       '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 450, 'fatura'
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('demo-pagamentos-fatura-traslado')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor, pessoa_id,
                             vencimento, produto, financeiro_id)
SELECT i.id, i.linha, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', i.lado, i.tipo, i.valor, i.pessoa, current_date + 15,
       i.produto, i.financeiro
  FROM (VALUES
    (md5('demo-pagamentos-item-cvc-saldo')::uuid::text, md5('demo-pagamentos-venda-cvc')::uuid::text, 'C', 'SAL',
     1800::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Pacote CVC', NULL::varchar),
    (md5('demo-pagamentos-item-traslado-saldo')::uuid::text, md5('demo-pagamentos-venda-traslado')::uuid::text, 'C', 'SAL',
     500::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Outros', NULL),
    (md5('demo-pagamentos-item-cvc-fornecedor')::uuid::text, md5('demo-pagamentos-venda-cvc')::uuid::text, 'F', 'CVC',
     -1620::numeric, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36), 'Pacote CVC', NULL),
    (md5('demo-pagamentos-item-traslado-fornecedor')::uuid::text, md5('demo-pagamentos-venda-traslado')::uuid::text, 'F',
     'FAT', -450::numeric, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36), 'Outros',
     md5('demo-pagamentos-fatura-traslado')::uuid::text)
  ) AS i (id, linha, lado, tipo, valor, pessoa, produto, financeiro)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = i.linha)
ON CONFLICT DO NOTHING;
