-- Independent: loaded on a connection of its own, beside the other files (it needs none of them).
-- A long list for the list-form tests and benchmark: 100,000 sold products of two companies, with
-- a text-search vector, rows registered by the system (no name), names that contain "Sistema",
-- cancelled rows, and two travel groups of exactly 4,999 and 5,000 rows around the search cap.
-- Generated once per customer; read-only data. The text-search vector is computed once per
-- distinct text (a few hundred) rather than per row: stemming 100,000 rows took most of a fresh
-- customer's provisioning. A trigger keeps it in step with any later write. The finite-value check
-- of 99z comes with the table, so the rows are not read twice more to add it.
CREATE TABLE IF NOT EXISTS lista_consulta (
  lista_id integer NOT NULL,
  produto varchar(60) NOT NULL,
  cliente varchar(60) NOT NULL,
  grupo varchar(40) NOT NULL,
  empresa_id varchar(36) NOT NULL,
  empresa_nome varchar(50) NOT NULL,
  cadastrado_por_nome varchar(50),
  cancelado char(1) NOT NULL DEFAULT '0',
  valor numeric(18,2) NOT NULL
    CONSTRAINT lista_consulta_valor_finito CHECK (valor NOT IN ('NaN', 'Infinity', '-Infinity')),
  data_viagem date NOT NULL,
  fts tsvector
);
-- Customers made while it was a generated column keep their vectors.
ALTER TABLE lista_consulta ALTER COLUMN fts DROP EXPRESSION IF EXISTS;

CREATE OR REPLACE FUNCTION lista_consulta_fts() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.fts := to_tsvector('public.pt', NEW.produto || ' ' || NEW.cliente || ' ' || NEW.grupo);
  RETURN NEW;
END $$;

-- The rows sorted and joined in memory, not in temporary files.
SET LOCAL work_mem = '64MB';
WITH linha AS (
SELECT i,
       (ARRAY['Pacote Gramado 4 dias', 'Passagem aérea GRU-LIS', 'Hotel Alfama 5 noites', 'Seguro viagem 10 dias',
              'Cruzeiro Mediterrâneo', 'Locação de carro 4 dias', 'Pacote Bariloche 7 dias',
              'Passagem aérea POA-REC', 'Hotel Boa Viagem 3 noites', 'Ingresso parque Orlando'])[1 + i % 10] AS produto,
       (ARRAY['Ana', 'Bruno', 'Carla', 'Diego', 'Elaine', 'Fábio', 'Gabriela', 'Heitor', 'Íris', 'João', 'Lúcia',
              'Marcos'])[1 + i % 12] || ' ' ||
       (ARRAY['Souza', 'Lima', 'Mendes', 'Rocha', 'Prado', 'Araújo', 'Conceição', 'Nascimento', 'Antunes',
              'Ribeiro'])[1 + (i / 12) % 10] AS cliente,
       CASE WHEN i <= 4999 THEN 'Excursão Serra Gaúcha'
            WHEN i <= 9999 THEN 'Excursão Litoral Norte'
            ELSE (ARRAY['Individual', 'Corporativo', 'Lua de mel', 'Intercâmbio'])[1 + i % 4] END AS grupo,
       CASE WHEN i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END AS empresa_id,
       CASE WHEN i % 2 = 0 THEN 'Agência Central' ELSE 'Filial Praia' END AS empresa_nome,
       CASE WHEN i % 10 = 0 THEN NULL
            WHEN i % 997 = 1 THEN 'Integração Sistema Externo'
            ELSE (ARRAY['Ana Souza', 'Bruno Lima', 'Carla Mendes', 'Diego Rocha', 'Elaine Prado'])[1 + i % 5] END
         AS cadastrado_por_nome,
       CASE WHEN i % 25 = 0 THEN '1' ELSE '0' END AS cancelado,
       round(((i * 7919) % 1000000) / 100.0, 2) AS valor,
       DATE '2025-01-01' + (i % 730) AS data_viagem
FROM generate_series(1, 100000) AS i
WHERE NOT EXISTS (SELECT 1 FROM lista_consulta)),
termo AS (
SELECT produto, cliente, grupo, to_tsvector('public.pt', produto || ' ' || cliente || ' ' || grupo) AS fts
  FROM linha GROUP BY produto, cliente, grupo)
INSERT INTO lista_consulta (lista_id, produto, cliente, grupo, empresa_id, empresa_nome, cadastrado_por_nome,
                            cancelado, valor, data_viagem, fts)
SELECT l.i, l.produto, l.cliente, l.grupo, l.empresa_id, l.empresa_nome, l.cadastrado_por_nome, l.cancelado, l.valor,
       l.data_viagem, t.fts
  FROM linha l JOIN termo t USING (produto, cliente, grupo)
 ORDER BY l.i;
SET LOCAL work_mem TO DEFAULT;

-- The key after the rows: one index build instead of 100,000 insertions into it.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = 'lista_consulta'::regclass AND contype = 'p') THEN
    ALTER TABLE lista_consulta ADD PRIMARY KEY (lista_id);
  END IF;
END $$;

CREATE OR REPLACE TRIGGER lista_consulta_fts BEFORE INSERT OR UPDATE OF produto, cliente, grupo, fts ON lista_consulta
  FOR EACH ROW EXECUTE FUNCTION lista_consulta_fts();
