-- No numeric column holds NaN or an infinity: numeric accepts 'NaN', a CHECK (x >= 0) lets it
-- through, and a row holding it fails every later read. Runs last, over every table of the
-- schema; a value already stored that way is set to 0 (NULL where the column allows it) before
-- the check is added. A table cannot change with its deferred checks pending: they run first.
SET CONSTRAINTS ALL IMMEDIATE;
-- Per table, one UPDATE and one ALTER TABLE for all its columns: each is a scan of the table.
DO $$
DECLARE
  tabela record;
BEGIN
  FOR tabela IN SELECT c.table_name,
                  string_agg(format('%I = CASE WHEN %I IN (''NaN'', ''Infinity'', ''-Infinity'') THEN %s ELSE %I END',
                                    c.column_name, c.column_name, CASE WHEN c.nulo THEN 'NULL' ELSE '0' END, c.column_name),
                             ', ') AS atribuicoes,
                  string_agg(format('%I IN (''NaN'', ''Infinity'', ''-Infinity'')', c.column_name), ' OR ') AS algum,
                  string_agg(format('ADD CONSTRAINT %I CHECK (%I NOT IN (''NaN'', ''Infinity'', ''-Infinity''))',
                                    c.nome, c.column_name), ', ') AS checagens
             FROM (SELECT k.table_name, k.column_name, k.is_nullable = 'YES' AS nulo,
                          left(k.table_name || '_' || k.column_name, 50) || '_finito' AS nome
                     FROM information_schema.columns k
                     JOIN information_schema.tables t ON t.table_schema = k.table_schema AND t.table_name = k.table_name
                    WHERE k.table_schema = current_schema() AND t.table_type = 'BASE TABLE'
                      AND k.data_type IN ('numeric', 'double precision', 'real') AND k.is_generated = 'NEVER') c
            WHERE NOT EXISTS (SELECT 1 FROM pg_constraint p WHERE p.conname = c.nome
                                 AND p.connamespace = current_schema()::regnamespace)
            GROUP BY c.table_name
  LOOP
    EXECUTE format('UPDATE %I SET %s WHERE %s', tabela.table_name, tabela.atribuicoes, tabela.algum);
    EXECUTE format('ALTER TABLE %I %s', tabela.table_name, tabela.checagens);
  END LOOP;
END $$;
