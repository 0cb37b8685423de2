-- Sales lines for the grid tests (pivot totals, exports): three salespeople, three products
-- (one salesperson sells a single product), two years of dates, money and counts, one line
-- without product. Fixed keys, read-only data.
CREATE TABLE IF NOT EXISTS grid_venda (
  venda_id integer PRIMARY KEY,
  vendedor varchar(60) NOT NULL,
  produto varchar(40),
  data_venda date NOT NULL,
  valor numeric(18,2) NOT NULL,
  quantidade integer NOT NULL
);

INSERT INTO grid_venda (venda_id, vendedor, produto, data_venda, valor, quantidade)
SELECT i,
       (ARRAY['Ana Souza', 'Bruno Lima', 'Carla Dias'])[1 + i % 3],
       CASE WHEN i = 48 THEN NULL
            WHEN i % 3 = 2 THEN 'Pacote'
            ELSE (ARRAY['Aéreo', 'Hospedagem', 'Pacote'])[1 + (i / 3) % 3] END,
       DATE '2023-11-03' + i * 11,
       round(((i * 3713) % 100000) / 100.0, 2),
       i % 5
FROM generate_series(1, 48) AS i
ON CONFLICT (venda_id) DO NOTHING;
