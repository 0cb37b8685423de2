-- A currency's latest rate is its newest history row, whoever writes the history; a currency
-- whose history is emptied keeps the rate it had.
CREATE OR REPLACE FUNCTION moeda_seguir_cambio(p_moeda char(3)) RETURNS void LANGUAGE sql AS $$
  UPDATE moeda m SET data_cambio = u.data_cambio, valor_cambio = u.valor
    FROM (SELECT c.data_cambio, c.valor FROM moeda_cambio c WHERE c.moeda = p_moeda
          ORDER BY c.data_cambio DESC, c.moeda_cambio_id DESC LIMIT 1) u
   WHERE m.codigo = p_moeda
     AND (m.data_cambio IS DISTINCT FROM u.data_cambio OR m.valor_cambio IS DISTINCT FROM u.valor);
$$;

CREATE OR REPLACE FUNCTION moeda_cambio_atualizar_moeda() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    PERFORM moeda_seguir_cambio(NEW.moeda);
  END IF;
  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.moeda IS DISTINCT FROM NEW.moeda) THEN
    PERFORM moeda_seguir_cambio(OLD.moeda);
  END IF;
  RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS tg_moeda_cambio_atualizar_moeda ON moeda_cambio;
CREATE TRIGGER tg_moeda_cambio_atualizar_moeda AFTER INSERT OR UPDATE OR DELETE ON moeda_cambio
  FOR EACH ROW EXECUTE FUNCTION moeda_cambio_atualizar_moeda();
