-- Demonstration customers of the tree register, two of them the same person registered twice
-- with orders on the duplicate: the register list's merge moves the orders and deletes it.
INSERT INTO arvore_cliente (cliente_id, nome) VALUES
  ('b1d0c2a4-0001-4c5e-9a10-24d3e0000001', 'Agência Horizonte Viagens'),
  ('b1d0c2a4-0001-4c5e-9a10-24d3e0000002', 'Maria Aparecida Souza'),
  ('b1d0c2a4-0001-4c5e-9a10-24d3e0000003', 'Maria A. Souza'),
  ('b1d0c2a4-0001-4c5e-9a10-24d3e0000004', 'João Carlos Pereira')
ON CONFLICT (cliente_id) DO NOTHING;

INSERT INTO arvore_pedido (pedido_id, numero, cliente_id, descricao, valor) VALUES
  ('b1d0c2a4-0002-4c5e-9a10-24d3e0000001', 2100000001, 'b1d0c2a4-0001-4c5e-9a10-24d3e0000003',
   'Pacote Gramado 4 noites', 3890.00),
  ('b1d0c2a4-0002-4c5e-9a10-24d3e0000002', 2100000002, 'b1d0c2a4-0001-4c5e-9a10-24d3e0000003',
   'Transfer aeroporto', 180.00)
ON CONFLICT DO NOTHING;
