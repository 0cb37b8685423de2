-- Rights the server judges on every path to a table, whatever provider or condition reaches it
-- (docs/protocol.md, "Rights by table"): row policies for reading, triggers for writing. A table
-- cannot change with deferred checks of the demonstration data pending: they run first.
SET CONSTRAINTS ALL IMMEDIATE;

-- Whether the transaction's caller holds the right, in that company (any company when none is
-- named), or has full access; a transaction without a caller is the server's own.
-- PL/pgSQL keeps its plan for the session: a SQL function that is not inlined is planned again
-- at every call, and the row policies and triggers call it once per statement of an apply.
-- Parallel safe (it only reads settings, which the workers share, and a table): a function of
-- unknown safety in a row policy keeps every read of that table off parallel plans.
-- The server's own transactions and full access are answered before the table is asked: a test
-- of settings alone is a simple expression, run without starting an executor (every save of a
-- user with full access asks it several times).
CREATE OR REPLACE FUNCTION direito_sessao(direito text, empresa varchar DEFAULT NULL) RETURNS boolean
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
  IF nullif(current_setting('zinvo.usuario_id', true), '') IS NULL
     OR coalesce(current_setting('zinvo.acesso_total', true), '') = '1' THEN
    RETURN true;
  END IF;
  RETURN EXISTS (SELECT 1 FROM direitos_usuario d
                  WHERE d.usuario_id = current_setting('zinvo.usuario_id', true)
                    AND (empresa IS NULL OR d.empresa_id IS NULL OR d.empresa_id = empresa)
                    AND (d.acesso_total = '1' OR d.direito_id = lower(direito)));
END
$$;

-- A stored card number as its reader may see it: in the clear for holders of the cards' or the
-- sales' right, else only its last `visiveis` characters.
CREATE OR REPLACE FUNCTION cartao_exibir(valor text, visiveis integer DEFAULT 4) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN valor IS NULL THEN NULL
              WHEN (SELECT direito_sessao('e38091db-1898-49f5-ae2c-603067925e2a')
                        OR direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')) THEN cartao_decifrar(valor)
              ELSE (SELECT repeat('*', greatest(length(c.n) - visiveis, 0)) || right(c.n, visiveis)
                      FROM (SELECT cartao_decifrar(valor) AS n) c) END
$$;

-- Reading: each table's rows for the holders of one of its rights. The rights are asked in a
-- subquery of their own, so that a statement asks them once, not once per row.
DO $$
DECLARE
  t record;
BEGIN
  FOR t IN SELECT * FROM (VALUES
    -- Other sellers' sales only with "Consultar vendas de outros vendedores/intermediários".
    ('vendas', $c$(SELECT direito_sessao('b759fdc2-be77-4a37-88d8-2a06ad5d91f0'))
               OR vendedor_id::text = current_setting('zinvo.usuario_id', true)
               OR intermediario_id::text = current_setting('zinvo.usuario_id', true)$c$),
    -- Account movements: the statement, the finance entries and the sales' payments; the cash
    -- flow, the movements list and the card statement.
    ('conta_movimento', $c$(SELECT direito_sessao('8ff6fef3-d2c9-4251-a20c-1dfadf23b6f2')
                        OR direito_sessao('368984f6-14da-4b88-b81d-baea6550734c')
                        OR direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')
                        OR direito_sessao('846ed7cf-81e7-42d4-919b-2c8d0282372c')
                        OR direito_sessao('82761437-ac7a-466b-8323-7cc2000aab24')
                        OR direito_sessao('3352ff7b-cb71-43e8-9ffc-beb45177929e'))$c$),
    -- Finance items: supplier billing, the finance entries and the sales; the cash flow.
    ('financeiro_item', $c$(SELECT direito_sessao('d42049f6-415c-47e3-8aa3-34ab9c59b46c')
                        OR direito_sessao('368984f6-14da-4b88-b81d-baea6550734c')
                        OR direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')
                        OR direito_sessao('846ed7cf-81e7-42d4-919b-2c8d0282372c'))$c$),
    -- Finance entries: the finance modules, the statement, supplier billing and the sales; the
    -- cash flow, the movements list and the card statement.
    ('financeiro', $c$(SELECT direito_sessao('368984f6-14da-4b88-b81d-baea6550734c')
                   OR direito_sessao('7de26e38-e704-4c8a-aff2-da475bcce086')
                   OR direito_sessao('8ff6fef3-d2c9-4251-a20c-1dfadf23b6f2')
                   OR direito_sessao('d42049f6-415c-47e3-8aa3-34ab9c59b46c')
                   OR direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')
                   OR direito_sessao('846ed7cf-81e7-42d4-919b-2c8d0282372c')
                   OR direito_sessao('82761437-ac7a-466b-8323-7cc2000aab24')
                   OR direito_sessao('3352ff7b-cb71-43e8-9ffc-beb45177929e'))$c$),
    -- The sales' payments: the sales and the finance entries.
    ('financeiro_item_pagamento', $c$(SELECT direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')
                                  OR direito_sessao('368984f6-14da-4b88-b81d-baea6550734c'))$c$),
    -- Commissions: the sales, closing and paying commissions.
    ('vendas_comissao', $c$(SELECT direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800')
                        OR direito_sessao('303f1484-2831-4b26-97db-c1ce4a07598a')
                        OR direito_sessao('52d1c622-3d33-43ea-b194-508bba124b21'))$c$)
  ) AS v (tabela, condicao)
  LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t.tabela);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', t.tabela || '_leitura', t.tabela);
    EXECUTE format('CREATE POLICY %I ON %I FOR SELECT USING (%s)', t.tabela || '_leitura', t.tabela, t.condicao);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', t.tabela || '_insercao', t.tabela);
    EXECUTE format('CREATE POLICY %I ON %I FOR INSERT WITH CHECK (true)', t.tabela || '_insercao', t.tabela);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', t.tabela || '_alteracao', t.tabela);
    EXECUTE format('CREATE POLICY %I ON %I FOR UPDATE USING (%s) WITH CHECK (true)', t.tabela || '_alteracao',
                   t.tabela, t.condicao);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', t.tabela || '_exclusao', t.tabela);
    EXECUTE format('CREATE POLICY %I ON %I FOR DELETE USING (%s)', t.tabela || '_exclusao', t.tabela, t.condicao);
  END LOOP;
END $$;

-- The right that closes the commissions of a role, and the text of its refusal: the salesperson
-- and the intermediary roles have their own, every other role shares one.
CREATE OR REPLACE FUNCTION comissao_direito_fechamento(funcao varchar, OUT direito text, OUT mensagem text)
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE funcao WHEN 'f453b283-750d-4c5d-a493-a6bf8064090e' THEN '2462b9a6-51d1-46ba-822e-f4a3eccdfada'
                     WHEN '32c878b4-291d-4b4a-9854-47212d172761' THEN '3269124d-05d0-420c-b678-2611696e36a1'
                     ELSE '0a3e5d31-7173-4d1b-a111-0c76d07e7fd2' END,
         CASE funcao WHEN 'f453b283-750d-4c5d-a493-a6bf8064090e' THEN 'Você não tem permissão para fechar comissões de Vendedores.'
                     WHEN '32c878b4-291d-4b4a-9854-47212d172761' THEN 'Você não tem permissão para fechar comissões de Intermediários.'
                     ELSE 'Você não tem permissão para fechar comissões desta Função.' END
$$;

-- The triggers keep the schema's search path: the server's own maintenance runs them too.
-- Rows written by another trigger follow from a write already judged (totals, cascades): the
-- triggers below fire only for the caller's own statements (depth 0).
-- Writing a sale, its lines or its commissions needs the sales module's right in the sale's
-- company; deleting a sale (situation "C", or the row) its delete right, restoring it its restore
-- right. Commissions are also written by closing ("Fechar Comissões") and paying ("Pagar
-- Comissões") them, each with its own right in the company; a commission added by hand (not
-- calculated, no payment's balance) needs "Adicionar comissões", a payment's balance row the paying
-- or the sales right, deleting one "Excluir comissões". A calculated row is a closing's: its
-- role's closing right in the company records it, else only "Adicionar comissões" with the sales
-- or a commissions module's right.
CREATE OR REPLACE FUNCTION vendas_exigir_direitos_escrita() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
DECLARE
  r record;
  empresa varchar;
  fechamento record;
BEGIN
  r := CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
  -- A sale's row has no commission columns: they are read only for a commission.
  IF TG_TABLE_NAME = 'vendas_comissao' AND TG_OP = 'INSERT' THEN
    IF NEW.calculada = '1' AND NEW.saldo_financeiro_id IS NULL THEN
      fechamento := comissao_direito_fechamento(NEW.funcao_pessoa_id);
      IF direito_sessao(fechamento.direito, NEW.empresa_id) THEN
        RETURN NULL;
      END IF;
      IF NOT direito_sessao('902222e8-4af4-4cb2-ac0d-f5bdf87737ac', NEW.empresa_id) THEN
        PERFORM exigir_direito(fechamento.direito, NEW.empresa_id, fechamento.mensagem);
      END IF;
    END IF;
  END IF;
  FOREACH empresa IN ARRAY CASE WHEN TG_OP = 'UPDATE' AND NEW.empresa_id IS DISTINCT FROM OLD.empresa_id
                                THEN ARRAY[NEW.empresa_id, OLD.empresa_id] ELSE ARRAY[r.empresa_id] END LOOP
    IF TG_TABLE_NAME <> 'vendas_comissao'
       OR NOT (direito_sessao('303f1484-2831-4b26-97db-c1ce4a07598a', empresa)
               OR direito_sessao('52d1c622-3d33-43ea-b194-508bba124b21', empresa)) THEN
      PERFORM exigir_direito('86847829-6ac9-4fbc-84d5-ef0093dee800', empresa, NULL);
    END IF;
  END LOOP;
  IF TG_TABLE_NAME = 'vendas_comissao' THEN
    IF TG_OP = 'INSERT' AND NEW.saldo_financeiro_id IS NULL THEN
      PERFORM exigir_direito('902222e8-4af4-4cb2-ac0d-f5bdf87737ac', r.empresa_id, NULL);
    ELSIF TG_OP = 'INSERT' AND NEW.calculada <> '1'
          AND NOT direito_sessao('86847829-6ac9-4fbc-84d5-ef0093dee800', r.empresa_id) THEN
      PERFORM exigir_direito('52d1c622-3d33-43ea-b194-508bba124b21', r.empresa_id, NULL);
    ELSIF TG_OP = 'DELETE' THEN
      PERFORM exigir_direito('24c4878e-e20d-4825-97ef-6ad4e440856d', r.empresa_id, NULL);
    END IF;
  ELSIF TG_OP = 'DELETE' OR (r.situacao = 'C' AND (TG_OP = 'INSERT' OR OLD.situacao <> 'C')) THEN
    PERFORM exigir_direito('0fe2afb4-e6be-4b0f-b6df-fa8149083321', r.empresa_id,
                           'Você não tem permissão para excluir vendas.');
  ELSIF TG_OP = 'UPDATE' AND OLD.situacao = 'C' AND NEW.situacao <> 'C' THEN
    PERFORM exigir_direito('ed3d9b42-2adf-449f-a60b-b990695e3ad9', r.empresa_id, NULL);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER vendas_exigir_direitos_escrita AFTER INSERT OR UPDATE OR DELETE ON vendas
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION vendas_exigir_direitos_escrita();

-- The company of a product's passenger or leg; NULL when the sale is gone or out of the caller's
-- sight (then only a right in every company passes).
-- PL/pgSQL, so that its plan is kept (the line triggers call it once per row).
CREATE OR REPLACE FUNCTION venda_empresa_do_produto(produto varchar) RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT v.empresa_id FROM vendas_produtos vp JOIN vendas v ON v.id = vp.vendas_id
           WHERE vp.vendas_produtos_id = venda_empresa_do_produto.produto);
END
$$;

CREATE OR REPLACE FUNCTION vendas_linhas_exigir_direitos() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
DECLARE
  linha jsonb := to_jsonb(CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END);
  empresa varchar;
BEGIN
  IF TG_TABLE_NAME = 'vendas_produtos' THEN
    empresa := (SELECT v.empresa_id FROM vendas v WHERE v.id = linha->>'vendas_id');
  ELSE
    empresa := venda_empresa_do_produto(linha->>'vendas_produtos_id');
  END IF;
  PERFORM exigir_direito('86847829-6ac9-4fbc-84d5-ef0093dee800', empresa, NULL);
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER vendas_produtos_exigir_direitos AFTER INSERT OR UPDATE OR DELETE ON vendas_produtos
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION vendas_linhas_exigir_direitos();
CREATE OR REPLACE TRIGGER vendas_produtos_passageiros_exigir_direitos AFTER INSERT OR UPDATE OR DELETE
  ON vendas_produtos_passageiros FOR EACH ROW WHEN (pg_trigger_depth() = 0)
  EXECUTE FUNCTION vendas_linhas_exigir_direitos();
CREATE OR REPLACE TRIGGER trecho_aereo_exigir_direitos AFTER INSERT OR UPDATE OR DELETE ON trecho_aereo
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION vendas_linhas_exigir_direitos();

CREATE OR REPLACE TRIGGER vendas_comissao_exigir_direitos AFTER INSERT OR UPDATE OR DELETE ON vendas_comissao
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION vendas_exigir_direitos_escrita();

-- An account's right: held in one of the companies the account serves (any company for an account
-- of none), else refused as exigir_direito refuses.
CREATE OR REPLACE FUNCTION exigir_direito_conta(direito text, conta varchar, mensagem text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
BEGIN
  IF direito_sessao(direito)
     AND (NOT EXISTS (SELECT 1 FROM conta_por_empresa c WHERE c.conta_id = conta)
          OR EXISTS (SELECT 1 FROM conta_por_empresa c WHERE c.conta_id = conta AND direito_sessao(direito, c.empresa_id))) THEN
    RETURN;
  END IF;
  RAISE EXCEPTION 'ValidationError: %', coalesce(mensagem, 'Você não tem permissão para executar esta tarefa.')
    USING ERRCODE = 'P0001';
END $$;

-- Closing the cash up to a later day needs "Fechar Caixa", moving it back "Reabrir Caixa".
CREATE OR REPLACE FUNCTION conta_fechamento_exigir_direitos() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
BEGIN
  IF OLD.fechamento_caixa IS NULL OR NEW.fechamento_caixa > OLD.fechamento_caixa THEN
    PERFORM exigir_direito_conta('7a47be4d-a2fd-405d-b6f1-e7a61b91a71a', NEW.conta_id, NULL);
  ELSE
    PERFORM exigir_direito_conta('a3e715c7-5f43-44a9-942f-62f4d611bcf5', NEW.conta_id, NULL);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER conta_fechamento_exigir_direitos AFTER UPDATE OF fechamento_caixa ON conta
  FOR EACH ROW WHEN (pg_trigger_depth() = 0 AND NEW.fechamento_caixa IS DISTINCT FROM OLD.fechamento_caixa)
  EXECUTE FUNCTION conta_fechamento_exigir_direitos();

-- A transfer between accounts (a movement naming its pair, or named by it): adding one needs
-- "Transferência entre Contas", changing one its "Editar", deleting one its "Excluir", for the
-- movement's account.
CREATE OR REPLACE FUNCTION conta_movimento_transferencia_exigir_direitos() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
DECLARE
  r record := CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
BEGIN
  IF r.transferencia_id IS NULL AND (TG_OP = 'INSERT' OR NOT EXISTS
       (SELECT 1 FROM conta_movimento p WHERE p.transferencia_id = r.conta_movimento_id)) THEN
    RETURN NULL;
  END IF;
  PERFORM exigir_direito_conta(CASE TG_OP WHEN 'INSERT' THEN 'b906f734-15f2-4821-8bd9-c0dd9296729d'
                                          WHEN 'UPDATE' THEN 'ffdf1505-f23a-4d9e-9661-bb7cbcd9e3a3'
                                          ELSE '3748d14b-cb49-4578-921c-3edeab64b471' END, r.conta_id,
                               CASE TG_OP WHEN 'UPDATE' THEN 'Você não tem permissão para editar transferências.'
                                          WHEN 'DELETE' THEN 'Você não tem permissão para excluir transferências.' END);
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER conta_movimento_transferencia_exigir_direitos AFTER INSERT OR UPDATE OR DELETE
  ON conta_movimento FOR EACH ROW WHEN (pg_trigger_depth() = 0)
  EXECUTE FUNCTION conta_movimento_transferencia_exigir_direitos();

-- Payables and receivables entered by hand are their registrar's: another user's are changed or
-- deleted only with "Acessar lançamentos de outros usuários" (the provider hides them from his
-- reading as well). Entries of sales, invoices, card invoices and commissions are reached through
-- their own screens whoever registered them.
CREATE OR REPLACE FUNCTION financeiro_exigir_proprio() RETURNS trigger LANGUAGE plpgsql
  SET search_path FROM CURRENT AS $$
BEGIN
  IF OLD.tipo = 'normal' AND OLD.venda_id IS NULL
     AND OLD.cadastrado_por IS DISTINCT FROM nullif(current_setting('zinvo.usuario_id', true), '')
     AND NOT direito_sessao('cbb500d5-d166-4bd4-854e-ef71fe876069') THEN
    RAISE EXCEPTION 'ValidationError: %', 'Você não tem permissão para alterar lançamentos de outros usuários.'
      USING ERRCODE = 'P0001';
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER financeiro_exigir_proprio AFTER UPDATE OR DELETE ON financeiro
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION financeiro_exigir_proprio();
