-- Sales by seller for the report tests: a sale per row with its items. Fixed keys, read-only.
CREATE TABLE IF NOT EXISTS relatorio_venda (
  venda_id integer PRIMARY KEY,
  numero integer NOT NULL,
  vendedor varchar(60) NOT NULL,
  cliente varchar(60) NOT NULL,
  data_venda date NOT NULL,
  valor numeric(18,2) NOT NULL
);

CREATE TABLE IF NOT EXISTS relatorio_venda_item (
  item_id integer PRIMARY KEY,
  venda_id integer NOT NULL REFERENCES relatorio_venda,
  produto varchar(60) NOT NULL,
  valor numeric(18,2) NOT NULL
);

INSERT INTO relatorio_venda (venda_id, numero, vendedor, cliente, data_venda, valor) VALUES
  (1, 1001, 'Ana Lima', 'Marta Rocha', '2026-03-02', 1850.00),
  (2, 1004, 'Ana Lima', 'Otávio Nunes', '2026-03-09', 420.50),
  (3, 1002, 'Bruno Costa', 'Pedro Alves', '2026-03-03', 3200.00),
  (4, 1005, 'Bruno Costa', 'Júlia Pires', '2026-03-11', 980.00),
  (5, 1003, 'Carla Dias', 'Renato Souza', '2026-03-05', 12500.75)
ON CONFLICT (venda_id) DO NOTHING;

INSERT INTO relatorio_venda_item (item_id, venda_id, produto, valor) VALUES
  (1, 1, 'Aéreo GRU-SSA', 1200.00),
  (2, 1, 'Hotel 3 diárias', 650.00),
  (3, 2, 'Seguro viagem', 420.50),
  (4, 3, 'Pacote Gramado', 3200.00),
  (5, 4, 'Aéreo CGH-SDU', 980.00),
  (6, 5, 'Cruzeiro 7 noites', 9800.75),
  (7, 5, 'Traslado', 2700.00)
ON CONFLICT (item_id) DO NOTHING;
