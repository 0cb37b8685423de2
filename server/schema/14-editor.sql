-- The record editors' demo: an order of the tree with its custom-fields memo, its instalments (a
-- second detail beside the items), and one order filled in: two items (a fee on the first), two
-- instalments and an old choice "X" in its custom field "Situação" (choices "A" and "B").
ALTER TABLE arvore_pedido ADD COLUMN IF NOT EXISTS campos_adicionais jsonb;

CREATE TABLE IF NOT EXISTS arvore_pedido_parcela (
  parcela_id varchar(36) PRIMARY KEY,
  pedido_id varchar(36) NOT NULL CONSTRAINT fk_arvore_parcela_pedido REFERENCES arvore_pedido ON DELETE CASCADE,
  vencimento date NOT NULL,
  valor numeric(18,4)
);

-- Orders {6D2B9E41-3C7A-4F0B-9A51-2E8C4D7F1A36}.
INSERT INTO campo_customizavel (id, module_id, name, kind, required, active, choices, created_at) VALUES
  (301, '6d2b9e41-3c7a-4f0b-9a51-2e8c4d7f1a36', 'Situação', 'choices', false, true, 'A;B', '2024-05-01 00:00:00'),
  (302, '6d2b9e41-3c7a-4f0b-9a51-2e8c4d7f1a36', 'Observação interna', 'text', true, true, NULL, '2024-05-02 00:00:00')
ON CONFLICT (id) DO NOTHING;

INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('cli-editor-demo', 'Agência Sol Viagens')
ON CONFLICT (cliente_id) DO NOTHING;

INSERT INTO arvore_pedido (pedido_id, numero, cliente_id, descricao, data_inicio, data_fim, valor, cadastrado_em,
                           campos_adicionais) VALUES
  ('ped-editor-demo', -7001, 'cli-editor-demo', 'Pacote Gramado 4 noites', '2026-07-10', '2026-07-14', 4890.00,
   '2026-05-02 09:30:00', '{"301": "X", "302": "Cliente prefere quarto térreo"}')
ON CONFLICT (pedido_id) DO NOTHING;

INSERT INTO arvore_pedido_item (item_id, pedido_id, produto, quantidade, valor) VALUES
  ('item-editor-demo-1', 'ped-editor-demo', 'Hotel Serra Azul', 4, 3200.00),
  ('item-editor-demo-2', 'ped-editor-demo', 'Transfer aeroporto', 2, 290.00)
ON CONFLICT (item_id) DO NOTHING;

INSERT INTO arvore_pedido_item_taxa (taxa_id, item_id, descricao, valor) VALUES
  ('taxa-editor-demo-1', 'item-editor-demo-1', 'Taxa de turismo', 48.00)
ON CONFLICT (taxa_id) DO NOTHING;

INSERT INTO arvore_pedido_parcela (parcela_id, pedido_id, vencimento, valor) VALUES
  ('parc-editor-demo-1', 'ped-editor-demo', '2026-06-10', 2445.00),
  ('parc-editor-demo-2', 'ped-editor-demo', '2026-07-10', 2445.00)
ON CONFLICT (parcela_id) DO NOTHING;
