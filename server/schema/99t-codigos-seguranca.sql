-- Security codes stored before they were no longer kept: erased, then the column goes. The rows
-- are rewritten first so that no live row version keeps the encrypted code. A table cannot
-- change with deferred checks of the demonstration data pending: they run first.
SET CONSTRAINTS ALL IMMEDIATE;
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM information_schema.columns
              WHERE table_schema = current_schema() AND table_name = 'cartao_credito' AND column_name = 'cvv') THEN
    UPDATE cartao_credito SET cvv = NULL WHERE cvv IS NOT NULL;
    ALTER TABLE cartao_credito DROP COLUMN cvv;
  END IF;
END $$;
