-- Demo for the postings lists: the shop's rent of the cash-flow year split between cost centres
-- (70 % administration, 30 % sales) and apportioned between the companies (75 % head office, 25 %
-- branch), its energy all on operations, and a pass-through category with the tour operators'
-- share of the package receipts.
INSERT INTO financeiro_centro_custo (financeiro_centro_custo_id, financeiro_id, centro_custo_id, percentual)
SELECT md5('lancamentos-demo-cc-' || f.financeiro_id || '-' || c.centro)::uuid::text, f.financeiro_id, c.centro, c.percentual
  FROM financeiro f
 CROSS JOIN (VALUES ('aluguel', '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801', 70::float8),
                    ('aluguel', '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802', 30::float8),
                    ('energia', '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b803', 100::float8)) AS c(chave, centro, percentual)
 WHERE f.financeiro_id IN (SELECT md5('fluxo-demo-' || c.chave || '-' || m)::uuid::text FROM generate_series(0, 8) m)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_rateio (financeiro_rateio_id, financeiro_id, empresa_id, percentual)
SELECT md5('lancamentos-demo-rateio-' || f.financeiro_id || '-' || r.empresa)::uuid::text, f.financeiro_id, r.empresa, r.percentual
  FROM financeiro f
 CROSS JOIN (VALUES ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 75::float8),
                    ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 25::float8)) AS r(empresa, percentual)
 WHERE f.financeiro_id IN (SELECT md5('fluxo-demo-aluguel-' || m)::uuid::text FROM generate_series(0, 8) m)
ON CONFLICT DO NOTHING;

INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id, repasse)
SELECT md5('lancamentos-demo-categoria-repasse')::uuid::text, 'Repasse a operadoras', c.grupo_categoria_financeiro_id, '1'
  FROM categoria_financeiro c WHERE c.categoria_financeiro_id = '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701'
ON CONFLICT DO NOTHING;
-- 60 % of each receipt passes to the operators: its line of revenue keeps the agency's 40 %.
UPDATE financeiro_categoria fc SET valor = round(f.valor * 0.4, 2)
  FROM financeiro f
 WHERE fc.financeiro_id = f.financeiro_id AND fc.categoria_financeiro_id = '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701'
   AND fc.valor = f.valor
   AND f.financeiro_id IN (SELECT md5('fluxo-demo-vendas-' || m)::uuid::text FROM generate_series(0, 8) m);
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5(f.financeiro_id || '-repasse')::uuid::text, f.financeiro_id, md5('lancamentos-demo-categoria-repasse')::uuid::text,
       'R', f.valor - round(f.valor * 0.4, 2), 'manual'
  FROM financeiro f
 WHERE f.financeiro_id IN (SELECT md5('fluxo-demo-vendas-' || m)::uuid::text FROM generate_series(0, 8) m)
ON CONFLICT DO NOTHING;
