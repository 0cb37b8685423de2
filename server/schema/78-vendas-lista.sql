-- The sales list: its situations of a company's period, the sales of one salesperson or
-- intermediary, and the product filter's lines by sale and product.
CREATE INDEX IF NOT EXISTS vendas_empresa_situacao_data ON vendas (empresa_id, situacao, data_venda);
CREATE INDEX IF NOT EXISTS vendas_vendedor ON vendas (vendedor_id);
CREATE INDEX IF NOT EXISTS vendas_intermediario ON vendas (intermediario_id) WHERE intermediario_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS vendas_produtos_venda_produto ON vendas_produtos (vendas_id, produto_id);
CREATE INDEX IF NOT EXISTS vendas_produtos_produto_venda ON vendas_produtos (produto_id, vendas_id);
