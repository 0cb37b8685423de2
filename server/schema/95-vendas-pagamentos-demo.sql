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

-- Card fees of card receipts are bank charges in both demo companies.
INSERT INTO param (nome, empresa_id, valor)
SELECT 'CategoriaPadraoTaxaCartao', e.empresa_id, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a708'
  FROM (VALUES ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'), ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')) AS e(empresa_id)
 WHERE EXISTS (SELECT 1 FROM empresa x WHERE x.empresa_id = e.empresa_id)
   AND EXISTS (SELECT 1 FROM categoria_financeiro c WHERE c.categoria_financeiro_id = '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a708')
   AND NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = 'CategoriaPadraoTaxaCartao' AND q.empresa_id = e.empresa_id
                      AND q.usuario_id IS NULL)
ON CONFLICT DO NOTHING;
