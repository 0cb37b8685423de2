-- The moves of a sale and of its lines need the caller's rights for the sale's company, whatever
-- the client checked: closing, reopening and the receipt mark on the sale; cancelling, deleting
-- and restoring a line (and a passenger's cancellation date). Only a caller's apply is judged (the
-- server's own writes set no caller); a full-access login passes, as in the providers' rights.
-- The refusal carries the text the client shows for the same right.

CREATE OR REPLACE FUNCTION exigir_direito(direito text, empresa varchar, mensagem text)
RETURNS void LANGUAGE plpgsql STABLE AS $$
DECLARE
  usuario text := nullif(current_setting('zinvo.usuario_id', true), '');
BEGIN
  IF usuario IS NULL OR coalesce(current_setting('zinvo.acesso_total', true), '') = '1' THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM direitos_usuario d
              WHERE d.usuario_id = usuario AND (d.empresa_id IS NULL OR d.empresa_id = empresa)
                AND (d.acesso_total = '1' OR d.direito_id = lower(direito))) THEN
    RETURN;
  END IF;
  RAISE EXCEPTION 'ValidationError: %', coalesce(mensagem, 'Você não tem permissão para executar esta tarefa.')
    USING ERRCODE = 'P0001';
END $$;

CREATE OR REPLACE FUNCTION vendas_verificar_direitos() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  situacao_antes char(1) := CASE WHEN TG_OP = 'INSERT' THEN 'A' ELSE OLD.situacao END;
  recibo_antes char(1) := CASE WHEN TG_OP = 'INSERT' THEN '0' ELSE OLD.recibo_impresso END;
BEGIN
  IF NEW.situacao = 'F' AND situacao_antes <> 'F' THEN
    PERFORM exigir_direito('5626dbae-27c3-41c8-a56f-eacd48bd7671', NEW.empresa_id,
                           'Você não tem permissão para fechar vendas.');
  END IF;
  IF situacao_antes = 'F' AND NEW.situacao = 'A' THEN
    PERFORM exigir_direito('b1ea8da7-c65b-4552-ac43-19e7c54a48be', NEW.empresa_id, NULL);
  END IF;
  IF recibo_antes = '0' AND NEW.recibo_impresso = '1' THEN
    PERFORM exigir_direito('e42b8dfe-b2c0-4ec9-81bf-5190482ee02f', NEW.empresa_id, NULL);
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS vendas_verificar_direitos ON vendas;
CREATE TRIGGER vendas_verificar_direitos BEFORE INSERT OR UPDATE OF situacao, recibo_impresso ON vendas
  FOR EACH ROW EXECUTE FUNCTION vendas_verificar_direitos();

-- Cancelling: the status entering or leaving 1, a passenger marked cancelled, or the cancellation
-- of a cancelled line edited (date, fine, balances dropped). Deleting: the status becoming 2, or
-- the row removed. Restoring: the status leaving 2.
CREATE OR REPLACE FUNCTION vendas_produtos_verificar_direitos() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  venda varchar(36) := CASE WHEN TG_OP = 'DELETE' THEN OLD.vendas_id ELSE NEW.vendas_id END;
  status_antes integer := CASE WHEN TG_OP = 'INSERT' THEN 0 ELSE OLD.status END;
  status_depois integer := CASE WHEN TG_OP = 'DELETE' THEN 2 ELSE NEW.status END;
  empresa varchar(36);
  cancelar boolean;
BEGIN
  SELECT v.empresa_id INTO empresa FROM vendas v WHERE v.id = venda;
  IF TG_OP = 'DELETE' THEN
    cancelar := false;
  ELSIF TG_OP = 'INSERT' THEN
    cancelar := NEW.status = 1 OR NEW.passageiro_cancelado;
  ELSE
    cancelar := (OLD.status = 1) <> (NEW.status = 1)
             OR OLD.passageiro_cancelado IS DISTINCT FROM NEW.passageiro_cancelado
             OR (OLD.status = 1 AND NEW.status = 1 AND
                 (OLD.data_cancelamento, OLD.multa_fornecedor, OLD.saldo_excluido, OLD.excluir_saldo_fornecedor)
                 IS DISTINCT FROM
                 (NEW.data_cancelamento, NEW.multa_fornecedor, NEW.saldo_excluido, NEW.excluir_saldo_fornecedor));
  END IF;
  IF cancelar THEN
    PERFORM exigir_direito('f614965b-5296-415c-860f-4409143c9b78', empresa, NULL);
  END IF;
  IF status_depois = 2 AND (status_antes <> 2 OR TG_OP = 'DELETE') THEN
    PERFORM exigir_direito('50b7f66f-7427-48e1-b425-70fe44f2eabf', empresa, NULL);
  END IF;
  IF status_antes = 2 AND status_depois <> 2 THEN
    PERFORM exigir_direito('9d6f48e2-256d-4531-b03b-41f10b4929fc', empresa, NULL);
  END IF;
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS vendas_produtos_verificar_direitos ON vendas_produtos;
CREATE TRIGGER vendas_produtos_verificar_direitos BEFORE INSERT OR UPDATE OR DELETE ON vendas_produtos
  FOR EACH ROW EXECUTE FUNCTION vendas_produtos_verificar_direitos();

CREATE OR REPLACE FUNCTION vendas_produtos_passageiros_verificar_direitos() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  empresa varchar(36);
BEGIN
  IF (TG_OP = 'INSERT' AND NEW.data_cancelamento IS NOT NULL)
     OR (TG_OP = 'UPDATE' AND OLD.data_cancelamento IS DISTINCT FROM NEW.data_cancelamento) THEN
    SELECT v.empresa_id INTO empresa FROM vendas_produtos vp JOIN vendas v ON v.id = vp.vendas_id
     WHERE vp.vendas_produtos_id = NEW.vendas_produtos_id;
    PERFORM exigir_direito('f614965b-5296-415c-860f-4409143c9b78', empresa, NULL);
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS vendas_produtos_passageiros_verificar_direitos ON vendas_produtos_passageiros;
CREATE TRIGGER vendas_produtos_passageiros_verificar_direitos
  BEFORE INSERT OR UPDATE OF data_cancelamento ON vendas_produtos_passageiros
  FOR EACH ROW EXECUTE FUNCTION vendas_produtos_passageiros_verificar_direitos();
