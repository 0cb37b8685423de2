-- Demo commission plans over the demo sales of 84-vendas-demo.sql: "Plano Padrão" and "Plano
-- Sênior", each with goal bands of 0, 80 and 100 %, a general row with rules for both system roles
-- and, in the 100 % band of the standard plan, an own row for air tickets with a fixed value for
-- the salesperson. The three demo salespeople follow a plan in the salesperson role; the goal is
-- reached over "ValorTotal" and both commission categories are set for the central company.
INSERT INTO plano_comissao (plano_comissao_id, descricao) VALUES
  (md5('plano-comissao-demo-padrao')::uuid::text, 'Plano Padrão'),
  (md5('plano-comissao-demo-senior')::uuid::text, 'Plano Sênior')
ON CONFLICT DO NOTHING;

INSERT INTO plano_comissao_meta (plano_comissao_meta_id, plano_comissao_id, percentual_atingido)
SELECT md5('plano-comissao-demo-' || p.plano || '-' || b.faixa)::uuid::text,
       md5('plano-comissao-demo-' || p.plano)::uuid::text, b.faixa
  FROM (VALUES ('padrao'), ('senior')) AS p (plano)
 CROSS JOIN (VALUES (0), (80), (100)) AS b (faixa)
ON CONFLICT DO NOTHING;

INSERT INTO plano_comissao_produto (plano_comissao_produto_id, plano_comissao_meta_id, produto_id)
SELECT md5('plano-comissao-demo-' || p.plano || '-' || b.faixa || '-geral')::uuid::text,
       md5('plano-comissao-demo-' || p.plano || '-' || b.faixa)::uuid::text, NULL
  FROM (VALUES ('padrao'), ('senior')) AS p (plano)
 CROSS JOIN (VALUES (0), (80), (100)) AS b (faixa)
UNION ALL
SELECT md5('plano-comissao-demo-padrao-100-aereo')::uuid::text, md5('plano-comissao-demo-padrao-100')::uuid::text,
       '39476d8f-d375-4daa-94ea-4136da2be63a'
 WHERE EXISTS (SELECT 1 FROM produto WHERE id = '39476d8f-d375-4daa-94ea-4136da2be63a')
ON CONFLICT DO NOTHING;

-- Salesperson and intermediary rules of the general rows: a percentage over the total value.
INSERT INTO plano_comissao_pessoa (plano_comissao_pessoa_id, plano_comissao_produto_id, funcao_pessoa_id, tipo_comissao,
                                   percentual, valor, percentual_sobre, diferenciar_intermediario,
                                   tipo_comissao_intermediario, percentual_com_intermediario, valor_com_intermediario,
                                   percentual_intermediario_sobre)
SELECT md5('plano-comissao-demo-' || r.plano || '-' || r.faixa || '-' || r.funcao)::uuid::text,
       md5('plano-comissao-demo-' || r.plano || '-' || r.faixa || '-geral')::uuid::text,
       CASE r.funcao WHEN 'vendedor' THEN 'f453b283-750d-4c5d-a493-a6bf8064090e'
                     ELSE '32c878b4-291d-4b4a-9854-47212d172761' END,
       'P', r.percentual, 0, 'ValorTotal', r.diferenciar, 'P', r.com_intermediario, 0,
       CASE WHEN r.diferenciar = '1' THEN 'ValorTotal' END
  FROM (VALUES
    ('padrao', 0, 'vendedor', 1.0, '1', 0.5), ('padrao', 80, 'vendedor', 2.0, '1', 1.0),
    ('padrao', 100, 'vendedor', 3.0, '1', 1.5),
    ('padrao', 0, 'intermediario', 0.5, '0', 0), ('padrao', 80, 'intermediario', 1.0, '0', 0),
    ('padrao', 100, 'intermediario', 1.5, '0', 0),
    ('senior', 0, 'vendedor', 1.5, '0', 0), ('senior', 80, 'vendedor', 2.5, '0', 0),
    ('senior', 100, 'vendedor', 4.0, '0', 0),
    ('senior', 0, 'intermediario', 0.75, '0', 0), ('senior', 80, 'intermediario', 1.25, '0', 0),
    ('senior', 100, 'intermediario', 2.0, '0', 0)
  ) AS r (plano, faixa, funcao, percentual, diferenciar, com_intermediario)
ON CONFLICT DO NOTHING;

INSERT INTO plano_comissao_pessoa (plano_comissao_pessoa_id, plano_comissao_produto_id, funcao_pessoa_id, tipo_comissao,
                                   percentual, valor, percentual_sobre)
SELECT md5('plano-comissao-demo-padrao-100-aereo-vendedor')::uuid::text,
       md5('plano-comissao-demo-padrao-100-aereo')::uuid::text, 'f453b283-750d-4c5d-a493-a6bf8064090e', 'V', 0, 50, NULL
 WHERE EXISTS (SELECT 1 FROM plano_comissao_produto
                WHERE plano_comissao_produto_id = md5('plano-comissao-demo-padrao-100-aereo')::uuid::text)
ON CONFLICT DO NOTHING;

-- The demo salespeople in the salesperson role, each with his plan.
INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_pessoa_id, funcao_pessoa_id, plano_comissao_id, pessoa_id, data_inicio)
SELECT md5('funcao-demo-vendedor-' || v.n)::uuid::text, 'f453b283-750d-4c5d-a493-a6bf8064090e',
       md5('plano-comissao-demo-' || v.plano)::uuid::text, md5('vendas-demo-vendedor-' || v.n)::uuid::text,
       DATE '2020-01-01'
  FROM (VALUES (0, 'padrao'), (1, 'senior'), (2, 'padrao')) AS v (n, plano)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-vendedor-' || v.n)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO param (nome, empresa_id, usuario_id, valor)
SELECT p.nome, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', NULL, p.valor
  FROM (VALUES ('CalcularMetaSobre', 'ValorTotal'),
               ('CategoriaPgtoComissao', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705'),
               ('CategoriaRecebimentoComissao', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702')) AS p (nome, valor)
 WHERE NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = p.nome AND q.empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'
                                          AND q.usuario_id IS NULL)
ON CONFLICT DO NOTHING;
