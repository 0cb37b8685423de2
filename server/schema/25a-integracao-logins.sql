-- A configuration's per-user logins go with it: deleting the configuration deletes them. Logins
-- left behind by configurations deleted before this held are of no use and are dropped first.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'usuario_integracao_integracao_fk'
                    AND conrelid = 'usuario_integracao'::regclass) THEN
    DELETE FROM usuario_integracao ui
     WHERE NOT EXISTS (SELECT 1 FROM integracao i WHERE i.integracao_id = ui.integracao_id);
    ALTER TABLE usuario_integracao ADD CONSTRAINT usuario_integracao_integracao_fk
      FOREIGN KEY (integracao_id) REFERENCES integracao (integracao_id) ON UPDATE CASCADE ON DELETE CASCADE;
  END IF;
END $$;
