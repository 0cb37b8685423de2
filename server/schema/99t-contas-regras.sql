-- An account's rules the server keeps whatever client writes it: the opening balance changes
-- only with "Reabrir Caixa", an account a default receiving setting names is neither deleted nor
-- deactivated, and a current account keeps its bank once it has billing accounts. The messages
-- are the client's, marked "ValidationError: ".
CREATE OR REPLACE FUNCTION conta_saldo_inicial_exigir_direito() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM exigir_direito_conta('a3e715c7-5f43-44a9-942f-62f4d611bcf5', NEW.conta_id, NULL);
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER conta_saldo_inicial_exigir_direito AFTER UPDATE OF saldo_inicial ON conta
  FOR EACH ROW WHEN (pg_trigger_depth() = 0 AND NEW.saldo_inicial IS DISTINCT FROM OLD.saldo_inicial)
  EXECUTE FUNCTION conta_saldo_inicial_exigir_direito();

-- The last of the settings, in this order, that names the account tells the use.
CREATE OR REPLACE FUNCTION conta_padrao_proteger() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
DECLARE
  uso text;
BEGIN
  IF TG_OP = 'UPDATE' AND (NEW.ativa = '1' OR OLD.ativa IS DISTINCT FROM '1') THEN
    RETURN NEW;
  END IF;
  SELECT u.texto INTO uso
    FROM (VALUES (1, 'ContaPadraoCheque', 'cheque'), (2, 'ContaPadraoDinheiro', 'dinheiro'),
                 (3, 'ContaPadraoCartao', 'cartão crédito/débito')) AS u(ordem, nome, texto)
   WHERE EXISTS (SELECT 1 FROM param p WHERE p.nome = u.nome AND trim(p.valor) = OLD.conta_id)
   ORDER BY u.ordem DESC LIMIT 1;
  IF uso IS NOT NULL THEN
    RAISE EXCEPTION 'ValidationError: Não é possível excluir ou desativar uma conta vinculada ao recebimento padrão %.', uso
      USING ERRCODE = 'P0001';
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END $$;
CREATE OR REPLACE TRIGGER conta_padrao_proteger BEFORE DELETE OR UPDATE OF ativa ON conta
  FOR EACH ROW EXECUTE FUNCTION conta_padrao_proteger();

CREATE OR REPLACE FUNCTION conta_banco_com_carteiras() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM conta_cobranca cc WHERE cc.conta_id = OLD.conta_id) THEN
    RAISE EXCEPTION 'ValidationError: Não é possível alterar o banco após cadastrar carteiras de cobrança.'
      USING ERRCODE = 'P0001';
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER conta_banco_com_carteiras BEFORE UPDATE OF banco_id ON conta
  FOR EACH ROW WHEN (nullif(OLD.banco_id, '') IS NOT NULL AND NEW.banco_id IS DISTINCT FROM OLD.banco_id)
  EXECUTE FUNCTION conta_banco_com_carteiras();
