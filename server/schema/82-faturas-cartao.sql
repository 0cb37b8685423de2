-- Card invoices are owed to the card network: each network is a person as well, under the same id.
INSERT INTO pessoa (pessoa_id, nome, tipo)
SELECT operadora_cartao_id, nome, 'J' FROM operadora_cartao
ON CONFLICT DO NOTHING;

-- A card invoice is worth its purchases: whenever card movements are added, moved or removed, the
-- invoices they leave and join take the total of the movements linked to them as value, and as
-- final value while unsettled.
CREATE OR REPLACE FUNCTION fatura_cartao_totalizar(fatura varchar) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  total numeric(19,4);
BEGIN
  IF fatura IS NULL THEN
    RETURN;
  END IF;
  SELECT abs(coalesce(sum(cm.valor), 0)) INTO total FROM conta_movimento cm WHERE cm.fatura_cartao_id = fatura;
  UPDATE financeiro
     SET valor = total, valor_final = CASE WHEN liquidacao IS NULL THEN total ELSE valor_final END
   WHERE financeiro_id = fatura AND tipo = 'fatura_cartao_credito'
     AND (valor IS DISTINCT FROM total OR (liquidacao IS NULL AND valor_final IS DISTINCT FROM total));
END $$;

CREATE OR REPLACE FUNCTION conta_movimento_fatura_cartao() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    PERFORM fatura_cartao_totalizar(OLD.fatura_cartao_id);
  END IF;
  IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.fatura_cartao_id IS DISTINCT FROM OLD.fatura_cartao_id) THEN
    PERFORM fatura_cartao_totalizar(NEW.fatura_cartao_id);
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS conta_movimento_fatura_cartao ON conta_movimento;
CREATE TRIGGER conta_movimento_fatura_cartao AFTER INSERT OR UPDATE OF fatura_cartao_id, valor OR DELETE
  ON conta_movimento FOR EACH ROW EXECUTE FUNCTION conta_movimento_fatura_cartao();

-- A settled entry shows only to a user who may see every account it was paid from, when the
-- user's groups list accounts for its company (or for every company); without such a list
-- nothing is restricted.
CREATE OR REPLACE FUNCTION financeiro_visivel_por_conta(financeiro varchar, empresa varchar, liquidacao date)
RETURNS boolean LANGUAGE sql STABLE AS $$
  WITH contas AS (
    SELECT cg.conta_id FROM usuario_por_grupo u
      JOIN conta_por_grupo_usuario cg ON cg.grupo_usuario_id = u.grupo_usuario_id
     WHERE u.usuario_id = nullif(current_setting('zinvo.usuario_id', true), '')
       AND (u.empresa_id IS NULL OR u.empresa_id = empresa))
  SELECT liquidacao IS NULL OR NOT EXISTS (SELECT 1 FROM contas)
      OR NOT EXISTS (SELECT 1 FROM conta_movimento cm
                      WHERE cm.financeiro_id = financeiro AND cm.conta_id NOT IN (SELECT conta_id FROM contas))
$$;
