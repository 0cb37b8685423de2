-- The change log of every record: one row per action on it (LOG_ID is the record's key), with
-- one line per changed value. Who acted and when are set here from the apply's caller, never
-- taken from the client; rows are never changed or removed.
CREATE TABLE IF NOT EXISTS log (
  log_registro_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  log_id varchar(36) NOT NULL,
  pessoa_id char(36),
  data_hora timestamp NOT NULL DEFAULT localtimestamp,
  log_acao varchar(30) NOT NULL,
  descricao text NOT NULL,
  origem varchar(100) NOT NULL,
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX IF NOT EXISTS log_registro ON log (log_id, data_hora DESC);

CREATE OR REPLACE FUNCTION log_antes_inserir() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.pessoa_id := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.pessoa_id);
  NEW.data_hora := localtimestamp;
  NEW.atualizado_em := localtimestamp;
  NEW.origem := lower(NEW.origem);
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS log_antes_inserir ON log;
CREATE TRIGGER log_antes_inserir BEFORE INSERT ON log FOR EACH ROW EXECUTE FUNCTION log_antes_inserir();

CREATE OR REPLACE FUNCTION log_somente_inclusao() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'O histórico de alterações não pode ser alterado nem excluído.';
END $$;
DROP TRIGGER IF EXISTS log_somente_inclusao ON log;
CREATE TRIGGER log_somente_inclusao BEFORE UPDATE OR DELETE ON log FOR EACH ROW EXECUTE FUNCTION log_somente_inclusao();

-- The company of the logged record, when its register keeps one (null for registers of no company).
ALTER TABLE log ADD COLUMN IF NOT EXISTS empresa_id char(36);
CREATE INDEX IF NOT EXISTS log_data_hora ON log (data_hora DESC);
