-- An entry that gets a boleto account without a boleto number takes the account's next number;
-- the account's row is locked on first use, so two entries at once never get the same number.
-- The account is the entry's conta_boleto_id, or the current account of a billing account
-- given there instead. Within a statement the next numbers are counted in a transaction-local
-- setting and written to the accounts once at its end: updating the account's row once per
-- entry piles up row versions that every later entry of the transaction walks through.
CREATE OR REPLACE FUNCTION financeiro_numerar_boleto() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_conta varchar(36);
  v_proximos jsonb;
  v_proximo integer;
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
  v_proximos := coalesce(nullif(current_setting('zinvo.boleto_proximos', true), ''), '{}')::jsonb;
  v_proximo := (v_proximos ->> v_conta)::integer;
  IF v_proximo IS NULL THEN
    SELECT coalesce(proximo_boleto, 1) INTO v_proximo FROM conta WHERE conta_id = v_conta FOR UPDATE;
  END IF;
  NEW.boleto_numero := v_proximo;
  PERFORM set_config('zinvo.boleto_proximos', jsonb_set(v_proximos, ARRAY[v_conta], to_jsonb(v_proximo + 1))::text, true);
  RETURN NEW;
END $$;

-- The numbers a statement gave out become the accounts' next ones.
CREATE OR REPLACE FUNCTION financeiro_numerar_boleto_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_proximos text := nullif(current_setting('zinvo.boleto_proximos', true), '');
BEGIN
  IF v_proximos IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM set_config('zinvo.boleto_proximos', '', true);
  UPDATE conta c SET proximo_boleto = p.value::integer
    FROM jsonb_each_text(v_proximos::jsonb) p
   WHERE c.conta_id = p.key;
  RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS financeiro_numerar_boleto ON financeiro;
CREATE TRIGGER financeiro_numerar_boleto BEFORE INSERT OR UPDATE OF conta_boleto_id, boleto_numero ON financeiro
  FOR EACH ROW EXECUTE FUNCTION financeiro_numerar_boleto();
DROP TRIGGER IF EXISTS financeiro_numerar_boleto_gravar ON financeiro;
CREATE TRIGGER financeiro_numerar_boleto_gravar AFTER INSERT OR UPDATE ON financeiro
  FOR EACH STATEMENT EXECUTE FUNCTION financeiro_numerar_boleto_gravar();

-- A bank's return finds its entries by the boleto number or by the digits of the "nosso número":
-- without these a return of many titles reads the whole table.
CREATE INDEX IF NOT EXISTS financeiro_boleto_numero ON financeiro (boleto_numero) WHERE boleto_numero IS NOT NULL;
CREATE INDEX IF NOT EXISTS financeiro_boleto_nosso_numero_digitos ON financeiro
  (regexp_replace(boleto_nosso_numero, '[^[:digit:]]', '', 'g')) WHERE boleto_nosso_numero IS NOT NULL;
