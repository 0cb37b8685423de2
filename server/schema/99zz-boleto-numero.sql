-- An entry that gets a boleto account without a boleto number takes the account's next number;
-- the account's row is locked by the update, so two entries at once never get the same number.
-- The account is the entry's conta_boleto_id, or the current account of a billing account
-- given there instead.
CREATE OR REPLACE FUNCTION financeiro_numerar_boleto() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_conta varchar(36);
BEGIN
  IF NEW.conta_boleto_id IS NULL OR NEW.boleto_numero IS NOT NULL THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'UPDATE' AND OLD.conta_boleto_id IS NOT DISTINCT FROM NEW.conta_boleto_id THEN
    RETURN NEW;
  END IF;
  SELECT conta_id INTO v_conta FROM conta WHERE conta_id = NEW.conta_boleto_id;
  IF v_conta IS NULL THEN
    SELECT conta_id INTO v_conta FROM conta_cobranca WHERE conta_cobranca_id = NEW.conta_boleto_id;
  END IF;
  IF v_conta IS NULL THEN
    RETURN NEW;
  END IF;
  UPDATE conta SET proximo_boleto = coalesce(proximo_boleto, 1) + 1
   WHERE conta_id = v_conta
  RETURNING proximo_boleto - 1 INTO NEW.boleto_numero;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS financeiro_numerar_boleto ON financeiro;
CREATE TRIGGER financeiro_numerar_boleto BEFORE INSERT OR UPDATE OF conta_boleto_id, boleto_numero ON financeiro
  FOR EACH ROW EXECUTE FUNCTION financeiro_numerar_boleto();
