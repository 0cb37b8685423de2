-- The card settings the sale payments read, for both demo companies: credit cards are received
-- 30 days after the sale, the agency pays 3,5 % on credit and 2 % on debit. The demo sale of
-- 88-vendas-financeiro.sql (an own operation, a line through a representative, open balances,
-- a refund of R$ 30,00 and a payer with a CPF) takes the payments.
INSERT INTO param (nome, empresa_id, usuario_id, valor)
SELECT p.nome, e.empresa_id, NULL, p.valor
  FROM (VALUES ('DiasRecebimentoCredito', '30'), ('TaxaCartaoCredito', '3,5'), ('TaxaCartaoDebito', '2'))
       AS p (nome, valor)
 CROSS JOIN (VALUES ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'), ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')) AS e (empresa_id)
ON CONFLICT DO NOTHING;
