-- Demo commission payable of salesperson Marcos Vieira with the three commission lines it pays, over
-- the demo sales 84006, 84003 and 84001 (the last a reversal, so its balance is negative). Entry
-- 99951 is kept for these rows.

INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema)
VALUES
  (md5('comissoes-demo-marcos')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99951', 'Comissão', current_date + 10, current_date, 645.10, 645.10,
   'D', 'BRL', md5('vendas-demo-vendedor-0')::uuid::text, 'comissao', true)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('comissoes-demo-marcos-cat')::uuid::text, md5('comissoes-demo-marcos')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 645.10, 'manual')
ON CONFLICT DO NOTHING;

INSERT INTO vendas_comissao (vendas_comissao_id, vendas_id, vendas_produtos_id, financeiro_id, pessoa_id, descricao,
                             calculada, empresa_id, valor, valor_retido, saldo)
SELECT md5('comissoes-demo-marcos-' || c.venda)::uuid::text, md5('vendas-demo-' || c.venda)::uuid::text,
       md5('vendas-demo-linha-' || c.venda || '-' || c.linha)::uuid::text, md5('comissoes-demo-marcos')::uuid::text,
       md5('vendas-demo-vendedor-0')::uuid::text, c.descricao, '1', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       c.valor, c.retido, c.valor - c.retido
  FROM (VALUES
    (84006, 1, 'Comissão de 5% sobre a passagem aérea', 115.50, 0.00),
    (84003, 1, 'Comissão de 8% sobre a passagem aérea', 576.00, 0.00),
    (84001, 2, 'Estorno de comissão - seguro cancelado', 0.00, 46.40)
  ) AS c (venda, linha, descricao, valor, retido)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos vp
                WHERE vp.vendas_produtos_id = md5('vendas-demo-linha-' || c.venda || '-' || c.linha)::uuid::text)
ON CONFLICT DO NOTHING;
