-- The sales list: its situations of a company's period, the sales of one salesperson or
-- intermediary, and the product filter's lines by sale and product.
CREATE INDEX IF NOT EXISTS vendas_empresa_situacao_data ON vendas (empresa_id, situacao, data_venda);
CREATE INDEX IF NOT EXISTS vendas_vendedor ON vendas (vendedor_id);
CREATE INDEX IF NOT EXISTS vendas_intermediario ON vendas (intermediario_id) WHERE intermediario_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS vendas_produtos_venda_produto ON vendas_produtos (vendas_id, produto_id);
CREATE INDEX IF NOT EXISTS vendas_produtos_produto_venda ON vendas_produtos (produto_id, vendas_id);

-- Sales for measuring the list: gerar_vendas_teste(100000) adds that many sales of one product
-- line each, spread over both demo companies, the three situations and the last year.
CREATE OR REPLACE FUNCTION gerar_vendas_teste(quantidade integer) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  base integer := coalesce((SELECT max(numero) FROM vendas), 0);
BEGIN
  INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, valor_final)
  SELECT md5('venda-teste-' || (base + i))::uuid::text, md5('vendas-demo-vendedor-' || (i % 3))::uuid::text,
         md5('vendas-demo-cliente-' || (i % 4))::uuid::text, base + i, current_date - (i % 365),
         CASE WHEN i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END,
         (ARRAY['A', 'F', 'C'])[1 + i % 3], 100 + i % 900, 100 + i % 900
    FROM generate_series(1, quantidade) AS i;
  INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, valor_unitario)
  SELECT md5('venda-teste-linha-' || (base + i))::uuid::text, md5('venda-teste-' || (base + i))::uuid::text,
         CASE WHEN i % 5 = 0 THEN '0fe9c36f-586d-48e9-b74f-25df4d532273' ELSE '39476d8f-d375-4daa-94ea-4136da2be63a' END,
         CASE WHEN i % 5 = 0 THEN md5('fornecimento-seguro-horizonte')::uuid::text
              ELSE md5('fornecimento-aereo-azul')::uuid::text END,
         CASE WHEN i % 5 = 0 THEN 'SV' ELSE 'PA' END, current_date - (i % 365) + 20, 100 + i % 900
    FROM generate_series(1, quantidade) AS i;
END $$;
