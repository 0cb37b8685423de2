-- Records for the data-module tests: a unique code whose constraint name carries the duplicate
-- marker, and triggers that refuse a text with the server's validation message or run past the
-- statement time-out.
CREATE TABLE IF NOT EXISTS dm_registro (
  registro_id varchar(36) PRIMARY KEY,
  codigo integer NOT NULL,
  nome varchar(120) NOT NULL,
  CONSTRAINT dm_registro_unq_codigo UNIQUE (codigo)
);

-- The column named by the trigger's argument: "recusar:<text>" is refused with the server's
-- validation message, "demorar" runs past the statement time-out.
CREATE OR REPLACE FUNCTION dm_verificar() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  texto text := to_jsonb(NEW) ->> TG_ARGV[0];
BEGIN
  IF texto LIKE 'recusar:%' THEN
    RAISE EXCEPTION 'ValidationError: %', substr(texto, 9);
  END IF;
  IF texto = 'demorar' THEN
    PERFORM pg_sleep(30);
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER dm_registro_verificar BEFORE INSERT OR UPDATE ON dm_registro
  FOR EACH ROW EXECUTE FUNCTION dm_verificar('nome');

-- The same for the value of a server-stored setting.
CREATE OR REPLACE TRIGGER param_verificar BEFORE INSERT OR UPDATE ON param
  FOR EACH ROW EXECUTE FUNCTION dm_verificar('valor');
