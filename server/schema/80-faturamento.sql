-- Invoicing: the open supplier items a supplier-invoice run lists (provider dspFaturaFornecedor),
-- and the default invoice categories of the demo companies, so that their invoices get category
-- lines out of the box. Companies keep categories they have set.
CREATE INDEX IF NOT EXISTS financeiro_item_aberto_fornecedor ON financeiro_item (vencimento)
  WHERE cliente_fornecedor = 'F' AND financeiro_id IS NULL;

INSERT INTO param (nome, empresa_id, valor)
SELECT p.nome, e.empresa_id, p.valor
  FROM (VALUES ('CategoriaPadraoRbtoFornecedor', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701'),
               ('CategoriaPadraoPgtoFornecedor', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705'),
               ('CategoriaReembolsoFornecedor', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702'),
               ('CategoriaReembolsoForPagar', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706'),
               ('CategoriaPadraoLeiKandir', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702'),
               ('CategoriaFinanceiroPadrao', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701'),
               ('CategoriaPagamentoCliente', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705'),
               ('CategoriaReembolsoCliReceber', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702'),
               ('CategoriaReembolso', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706')) AS p(nome, valor)
 CROSS JOIN (VALUES ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'), ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')) AS e(empresa_id)
 WHERE EXISTS (SELECT 1 FROM empresa x WHERE x.empresa_id = e.empresa_id)
   AND NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = p.nome AND q.empresa_id = e.empresa_id AND q.usuario_id IS NULL)
ON CONFLICT DO NOTHING;
