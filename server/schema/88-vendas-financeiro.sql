-- Demo sale whose payments the payments tab lists: Marcos (with CPF) bought a city tour of the
-- agency's own operation, a supplier's package sold through a representative and a flight. Each
-- line keeps an open client balance; the package had a refund of R$ 30,00; each supplier is owed
-- its part. Sale number 88001 and these ids are kept for these rows.

INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, email) VALUES
  (md5('demo-financeiro-venda-marcos')::uuid::text, 'Marcos Vieira Campos', 'F', '27415836928', 'marcos.campos@example.com'),
  (md5('demo-financeiro-venda-representante')::uuid::text, 'Rota Sul Representações', 'J', NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO produto (id, nome, tipo, passageiros, ativo) VALUES
  (md5('demo-financeiro-produto-op')::uuid::text, 'City Tour Próprio', 'OP', '0', true)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao) VALUES
  (md5('demo-financeiro-fornecimento-op')::uuid::text, md5('demo-financeiro-produto-op')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 0)
ON CONFLICT DO NOTHING;
INSERT INTO representacao (representacao_id, fornecimento_id, representante_id, percentual_comissao) VALUES
  (md5('demo-financeiro-representacao')::uuid::text, md5('fornecimento-outros-mar-aberto')::uuid::text,
   md5('demo-financeiro-venda-representante')::uuid::text, 8)
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final, saldo)
SELECT md5('demo-financeiro-venda')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
       md5('demo-financeiro-venda-marcos')::uuid::text, 88001, current_date - 10,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 2900, 2900, 2900
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, representacao_id,
                             representante_id, tipo, data_inicio, data_fim, documento, passageiros, valor_unitario,
                             total_produtos, status)
SELECT v.id, md5('demo-financeiro-venda')::uuid::text, v.produto, v.fornecimento, v.fornecedor, v.representacao,
       v.representante, v.tipo, current_date + 20, current_date + 27, v.documento, '0', v.valor, v.valor, 0
  FROM (VALUES
    (md5('demo-financeiro-venda-op')::uuid::text, md5('demo-financeiro-produto-op')::uuid::text,
     md5('demo-financeiro-fornecimento-op')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'::char(36),
     NULL::char(36), NULL::char(36), 'OP', 'CT-88001', 400::numeric),
    (md5('demo-financeiro-venda-pacote')::uuid::text, 'b42f0434-9c36-46ed-96cb-f5c81f025599',
     md5('fornecimento-outros-mar-aberto')::uuid::text, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36),
     md5('demo-financeiro-representacao')::uuid::text::char(36),
     md5('demo-financeiro-venda-representante')::uuid::text::char(36), 'OU', 'MA-88001', 1500::numeric),
    (md5('demo-financeiro-venda-aereo')::uuid::text, 'b42f0434-9c36-46ed-96cb-f5c81f025599',
     md5('fornecimento-outros-mar-aberto')::uuid::text, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36),
     NULL::char(36), NULL::char(36), 'OU', 'TR-88001', 1000::numeric)
  ) AS v (id, produto, fornecimento, fornecedor, representacao, representante, tipo, documento, valor)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('demo-financeiro-venda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor,
                             pessoa_id, vencimento, produto, descricao)
SELECT i.id, i.linha, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', i.lado, i.tipo, i.valor, i.pessoa, current_date + 5,
       i.produto, i.descricao
  FROM (VALUES
    (md5('demo-financeiro-item-op-saldo')::uuid::text, md5('demo-financeiro-venda-op')::uuid::text, 'C', 'SAL',
     400::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'City Tour Próprio', NULL),
    (md5('demo-financeiro-item-pacote-saldo')::uuid::text, md5('demo-financeiro-venda-pacote')::uuid::text, 'C', 'SAL',
     1500::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Outros', NULL),
    (md5('demo-financeiro-item-pacote-reembolso')::uuid::text, md5('demo-financeiro-venda-pacote')::uuid::text, 'C',
     'RMB', -30::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Outros',
     'Reembolso de passeio não realizado'),
    (md5('demo-financeiro-item-aereo-saldo')::uuid::text, md5('demo-financeiro-venda-aereo')::uuid::text, 'C', 'SAL',
     1000::numeric, md5('demo-financeiro-venda-marcos')::uuid::text::char(36), 'Outros', NULL),
    (md5('demo-financeiro-item-pacote-fornecedor')::uuid::text, md5('demo-financeiro-venda-pacote')::uuid::text, 'F',
     'FAT', -1380::numeric, md5('demo-financeiro-venda-representante')::uuid::text::char(36), 'Outros', NULL),
    (md5('demo-financeiro-item-aereo-fornecedor')::uuid::text, md5('demo-financeiro-venda-aereo')::uuid::text, 'F',
     'FAT', -900::numeric, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36), 'Outros', NULL)
  ) AS i (id, linha, lado, tipo, valor, pessoa, produto, descricao)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = i.linha)
ON CONFLICT DO NOTHING;
UPDATE vendas_produtos SET reembolso_cliente = -30
 WHERE vendas_produtos_id = md5('demo-financeiro-venda-pacote')::uuid::text AND reembolso_cliente = 0;
