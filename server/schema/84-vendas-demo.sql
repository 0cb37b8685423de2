-- Demo sales for the sales list: three salespeople (one inactive), four clients, sales of both
-- companies in every situation, some with the receipt printed. Sale numbers 84001 on are kept
-- for these rows.
INSERT INTO pessoa (pessoa_id, nome, tipo, email) VALUES
  (md5('vendas-demo-vendedor-0')::uuid::text, 'Marcos Vieira', 'F', 'marcos@agenciacentral.com.br'),
  (md5('vendas-demo-vendedor-1')::uuid::text, 'Patrícia Nunes', 'F', 'patricia@agenciacentral.com.br'),
  (md5('vendas-demo-vendedor-2')::uuid::text, 'Otávio Rezende', 'F', 'otavio@agenciacentral.com.br'),
  (md5('vendas-demo-cliente-0')::uuid::text, 'Juliana Campos', 'F', 'juliana.campos@example.com'),
  (md5('vendas-demo-cliente-1')::uuid::text, 'Ricardo Fontes', 'F', 'ricardo.fontes@example.com'),
  (md5('vendas-demo-cliente-2')::uuid::text, 'Sabrina Castro', 'F', 'sabrina.castro@example.com'),
  (md5('vendas-demo-cliente-3')::uuid::text, 'Construtora Horizonte Azul', 'J', 'viagens@horizonteazul.com.br')
ON CONFLICT DO NOTHING;
INSERT INTO vendedor (vendedor_id, ativo) VALUES
  (md5('vendas-demo-vendedor-0')::uuid::text, true),
  (md5('vendas-demo-vendedor-1')::uuid::text, true),
  (md5('vendas-demo-vendedor-2')::uuid::text, false)
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, recibo_impresso,
                    total_produtos, comissao_agencia, valor_final, observacoes)
SELECT md5('vendas-demo-' || v.numero)::uuid::text, md5('vendas-demo-vendedor-' || v.vendedor)::uuid::text,
       md5('vendas-demo-cliente-' || v.cliente)::uuid::text, v.numero, current_date - v.dias,
       CASE WHEN v.filial THEN '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' ELSE '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' END,
       v.situacao, v.recibo, v.total, round(v.total * 0.08, 2), v.total, v.obs
  FROM (VALUES
    (84001, 0, 0, 2, false, 'A', '0', 4380.00, 'Lua de mel em Fernando de Noronha'),
    (84002, 1, 1, 5, false, 'A', '1', 1250.50, NULL),
    (84003, 0, 2, 9, false, 'F', '1', 8920.00, 'Pacote família Orlando'),
    (84004, 1, 3, 12, false, 'F', '0', 15740.00, 'Convenção anual da construtora'),
    (84005, 2, 0, 20, false, 'C', '0', 980.00, 'Cancelada pelo cliente'),
    (84006, 0, 1, 31, false, 'F', '1', 2310.00, NULL),
    (84007, 1, 2, 3, true, 'A', '0', 3150.00, 'Réveillon em Porto Seguro'),
    (84008, 2, 3, 16, true, 'F', '1', 6400.00, NULL),
    (84009, 0, 0, 27, true, 'C', '1', 720.00, 'Duplicada'),
    (84010, 1, 1, 45, true, 'F', '0', 5230.00, 'Cruzeiro pela costa brasileira'),
    (84011, 0, 3, 1, false, 'A', '0', 1890.00, NULL),
    (84012, 2, 2, 60, false, 'F', '0', 12480.00, 'Intercâmbio em Dublin')
  ) AS v (numero, vendedor, cliente, dias, filial, situacao, recibo, total, obs)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, valor_unitario)
SELECT md5('vendas-demo-linha-' || v.numero || '-' || v.linha)::uuid::text, md5('vendas-demo-' || v.numero)::uuid::text,
       p.produto, p.fornecimento, p.tipo, current_date + v.embarque, current_date + v.embarque + 7,
       'DM' || v.numero || v.linha, '1', v.valor
  FROM (VALUES
    (84001, 1, 'PA', 20, 3800.00), (84001, 2, 'SV', 20, 580.00),
    (84002, 1, 'OU', 10, 1250.50),
    (84003, 1, 'PA', 40, 7200.00), (84003, 2, 'SV', 40, 1720.00),
    (84004, 1, 'PA', 15, 15740.00),
    (84005, 1, 'OU', 8, 980.00),
    (84006, 1, 'PA', 5, 2310.00),
    (84007, 1, 'PA', 12, 3150.00),
    (84008, 1, 'OU', 30, 6400.00),
    (84009, 1, 'SV', 25, 720.00),
    (84010, 1, 'OU', 60, 5230.00),
    (84011, 1, 'PA', 9, 1890.00),
    (84012, 1, 'PA', 90, 9980.00), (84012, 2, 'SV', 90, 2500.00)
  ) AS v (numero, linha, tipo, embarque, valor)
  JOIN (VALUES
    ('PA', '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text),
    ('SV', '0fe9c36f-586d-48e9-b74f-25df4d532273', md5('fornecimento-seguro-horizonte')::uuid::text),
    ('OU', 'b42f0434-9c36-46ed-96cb-f5c81f025599', md5('fornecimento-outros-mar-aberto')::uuid::text)
  ) AS p (tipo, produto, fornecimento) ON p.tipo = v.tipo
 WHERE EXISTS (SELECT 1 FROM vendas s WHERE s.id = md5('vendas-demo-' || v.numero)::uuid::text)
ON CONFLICT DO NOTHING;
