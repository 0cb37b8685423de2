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

