-- No numeric column holds NaN or an infinity: numeric accepts 'NaN', a CHECK (x >= 0) lets it
-- through, and a row holding it fails every later read. Runs last, over every table of the
-- schema; a value already stored that way is set to 0 (NULL where the column allows it) before
-- the check is added. A table cannot change with its deferred checks pending: they run first.
SET CONSTRAINTS ALL IMMEDIATE;
DO $$
DECLARE
  c record;
  nome text;
BEGIN
  FOR c IN SELECT k.table_name, k.column_name, k.is_nullable = 'YES' AS nulo
             FROM information_schema.columns k
             JOIN information_schema.tables t ON t.table_schema = k.table_schema AND t.table_name = k.table_name
            WHERE k.table_schema = current_schema() AND t.table_type = 'BASE TABLE'
              AND k.data_type IN ('numeric', 'double precision', 'real') AND k.is_generated = 'NEVER'
  LOOP
    nome := left(c.table_name || '_' || c.column_name, 50) || '_finito';
    CONTINUE WHEN EXISTS (SELECT 1 FROM pg_constraint p WHERE p.conname = nome
                             AND p.connamespace = current_schema()::regnamespace);
    EXECUTE format('UPDATE %I SET %I = %s WHERE %I IN (''NaN'', ''Infinity'', ''-Infinity'')',
                   c.table_name, c.column_name, CASE WHEN c.nulo THEN 'NULL' ELSE '0' END, c.column_name);
    EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I CHECK (%I NOT IN (''NaN'', ''Infinity'', ''-Infinity''))',
                   c.table_name, nome, c.column_name);
  END LOOP;
END $$;
