-- A reference table kept in the clients' local cache: every insert or update moves its row's
-- "atualizado_em" forward, to the millisecond the data packet keeps.
CREATE TABLE IF NOT EXISTS cache_referencia (
  referencia_id integer PRIMARY KEY,
  nome varchar(60) NOT NULL,
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);

CREATE OR REPLACE FUNCTION cache_referencia_atualizado() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.atualizado_em := clock_timestamp()::timestamp(3);
  -- Two changes within one millisecond still get different stamps.
  IF TG_OP = 'UPDATE' AND NEW.atualizado_em <= OLD.atualizado_em THEN
    NEW.atualizado_em := OLD.atualizado_em + interval '1 millisecond';
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER cache_referencia_atualizado BEFORE INSERT OR UPDATE ON cache_referencia
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();
