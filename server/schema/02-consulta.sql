-- Customers for the search tests: text that could break a statement, accents, a text-search
-- vector, a date-time column and a memo of custom-field values. Fixed keys, read-only data.
CREATE TABLE IF NOT EXISTS consulta_cliente (
  cliente_id integer PRIMARY KEY,
  nome varchar(100) NOT NULL,
  documento varchar(20),
  cadastrado_em timestamp,
  nascimento date,
  quantidade integer,
  valor numeric(18,2),
  ativo boolean NOT NULL DEFAULT true,
  campos_adicionais jsonb,
  fts tsvector GENERATED ALWAYS AS (to_tsvector('public.pt', coalesce(nome, '') || ' ' || coalesce(documento, ''))) STORED
);

INSERT INTO consulta_cliente (cliente_id, nome, documento, cadastrado_em, nascimento, quantidade, valor, ativo, campos_adicionais) VALUES
  (1, 'Ana Souza', '12345678900', '2024-03-01 10:30:00', '1990-05-10', 10, 100.50, true, '{"118": "VIP", "121": 1500.00}'),
  (2, 'João D''Ávila', '98765432100', '2024-03-01 18:00:00', '1985-01-20', 5, 20.00, true, '{"118": "Comum", "121": 80.00}'),
  (3, 'Maria Conceição', NULL, '2024-03-02 09:00:00', NULL, NULL, 0, false, NULL),
  (4, 'O''Brien''; DROP TABLE consulta_cliente; --', '55566677788', '2024-02-28 23:59:59', '2000-02-29', 7, 7.77, true, '{"118": "VIP"}'),
  (5, 'C:\dados\arquivo', NULL, '2024-04-10 12:00:00', NULL, 3, 3.00, true, '{}'),
  (6, '50% de desconto', NULL, '2024-04-11 12:00:00', NULL, 50, 50.00, true, NULL),
  (7, 'nome_sublinhado', NULL, '2024-04-12 12:00:00', NULL, 1, 1.00, true, NULL),
  (8, 'nomeXsublinhado', NULL, '2024-04-12 13:00:00', NULL, 2, 2.00, true, NULL),
  (9, 'Ana Paula Souza', '32100', '2024-05-01 08:00:00', '1990-05-10', 9, 900.00, true, '{"118": "VIP", "121": 20.00}'),
  (10, '/* comentário */ texto', NULL, '2024-05-02 08:00:00', NULL, 4, 4.00, true, NULL),
  (11, 'Ærøskøbing Café Ünter 北京', NULL, '2024-05-03 08:00:00', NULL, 6, 6.00, true, NULL),
  (12, 'Souza Ana', '00123', '2024-05-04 08:00:00', NULL, 8, 8.00, true, NULL)
ON CONFLICT (cliente_id) DO NOTHING;
