-- Records for the data-module tests: a unique code whose constraint name carries the duplicate
-- marker, and a trigger that refuses a name with the server's validation message or runs past the
-- statement time-out.
CREATE TABLE IF NOT EXISTS dm_registro (
  registro_id varchar(36) PRIMARY KEY,
  codigo integer NOT NULL,
  nome varchar(120) NOT NULL,
  CONSTRAINT dm_registro_unq_codigo UNIQUE (codigo)
);

CREATE OR REPLACE FUNCTION dm_registro_verificar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.nome LIKE 'recusar:%' THEN
    RAISE EXCEPTION 'ValidationError: %', substr(NEW.nome, 9);
  END IF;
  IF NEW.nome = 'demorar' THEN
    PERFORM pg_sleep(30);
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER dm_registro_verificar BEFORE INSERT OR UPDATE ON dm_registro
  FOR EACH ROW EXECUTE FUNCTION dm_registro_verificar();
