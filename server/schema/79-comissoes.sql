-- Commission plans: the plan, its goal bands (the share of the month goal a person must reach),
-- under each band one row per product with rules of its own plus one general row for every other
-- product, and under each product row one rule per commissioned role.
CREATE TABLE IF NOT EXISTS plano_comissao (
  plano_comissao_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(30) NOT NULL
);

CREATE TABLE IF NOT EXISTS plano_comissao_meta (
  plano_comissao_meta_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  plano_comissao_id char(36) NOT NULL REFERENCES plano_comissao ON UPDATE CASCADE ON DELETE CASCADE,
  percentual_atingido numeric(19,6) NOT NULL,
  CONSTRAINT "UNQ_PLANO_COMISSAO_META_PERCENT" UNIQUE (plano_comissao_id, percentual_atingido)
);

-- A null product is the band's general row: one per band, whatever a client sends.
CREATE TABLE IF NOT EXISTS plano_comissao_produto (
  plano_comissao_produto_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  plano_comissao_meta_id char(36) NOT NULL REFERENCES plano_comissao_meta ON UPDATE CASCADE ON DELETE CASCADE,
  produto_id char(36) REFERENCES produto (id) ON UPDATE CASCADE,
  CONSTRAINT "UNQ_PLANO_COMISSAO_PRODUTO" UNIQUE (plano_comissao_meta_id, produto_id)
);
CREATE UNIQUE INDEX IF NOT EXISTS "UNQ_PLANO_COMISSAO_PRODUTO_GERAL" ON plano_comissao_produto (plano_comissao_meta_id)
  WHERE produto_id IS NULL;

CREATE TABLE IF NOT EXISTS plano_comissao_pessoa (
  plano_comissao_pessoa_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  plano_comissao_produto_id char(36) NOT NULL REFERENCES plano_comissao_produto ON UPDATE CASCADE ON DELETE CASCADE,
  funcao_pessoa_id char(36) NOT NULL REFERENCES funcao_pessoa ON UPDATE CASCADE,
  tipo_comissao char(1) NOT NULL DEFAULT 'P' CONSTRAINT plano_comissao_pessoa_chk_tipo CHECK (tipo_comissao IN ('P', 'V')),
  percentual numeric(19,6) NOT NULL DEFAULT 0,
  valor numeric(19,4) NOT NULL DEFAULT 0,
  percentual_sobre text,
  diferenciar_intermediario char(1) NOT NULL DEFAULT '0'
    CONSTRAINT plano_comissao_pessoa_chk_diferenciar CHECK (diferenciar_intermediario IN ('0', '1')),
  tipo_comissao_intermediario char(1) NOT NULL DEFAULT 'P'
    CONSTRAINT plano_comissao_pessoa_chk_tipo_intermediario CHECK (tipo_comissao_intermediario IN ('P', 'V')),
  percentual_com_intermediario numeric(19,6) NOT NULL DEFAULT 0,
  valor_com_intermediario numeric(19,4) NOT NULL DEFAULT 0,
  percentual_intermediario_sobre text,
  CONSTRAINT "UNQ_PLANO_COMISSAO_PESSOA_FUNCAO" UNIQUE (plano_comissao_produto_id, funcao_pessoa_id)
);

CREATE INDEX IF NOT EXISTS plano_comissao_produto_produto ON plano_comissao_produto (produto_id);
CREATE INDEX IF NOT EXISTS plano_comissao_pessoa_funcao ON plano_comissao_pessoa (funcao_pessoa_id);

-- The plan a person follows in a role; a plan in use cannot be deleted.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'FK_FUNCAO_PESSOA_PESSOA_PLANO'
                 AND conrelid = 'funcao_pessoa_pessoa'::regclass) THEN
    UPDATE funcao_pessoa_pessoa f SET plano_comissao_id = NULL
     WHERE plano_comissao_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM plano_comissao p WHERE p.plano_comissao_id = f.plano_comissao_id);
    ALTER TABLE funcao_pessoa_pessoa ADD CONSTRAINT "FK_FUNCAO_PESSOA_PESSOA_PLANO"
      FOREIGN KEY (plano_comissao_id) REFERENCES plano_comissao ON UPDATE CASCADE;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS funcao_pessoa_pessoa_plano ON funcao_pessoa_pessoa (plano_comissao_id);

-- The commission calculation reads the closed sales of a company up to a date, and the payment the
-- unpaid commission rows of a company.
CREATE INDEX IF NOT EXISTS vendas_empresa_situacao_data ON vendas (empresa_id, situacao, data_venda);
CREATE INDEX IF NOT EXISTS vendas_comissao_a_pagar ON vendas_comissao (empresa_id, pessoa_id) WHERE financeiro_id IS NULL;

-- A paid commission stays with the entry that paid it: no client moves it to another entry or
-- deletes it (the entry's own deletion frees it, one level down; the server's own writes, with no
-- caller, pass).
CREATE OR REPLACE FUNCTION vendas_comissao_protege_paga() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF nullif(current_setting('zinvo.usuario_id', true), '') IS NOT NULL
     AND OLD.financeiro_id IS NOT NULL AND EXISTS (SELECT 1 FROM financeiro f WHERE f.financeiro_id = OLD.financeiro_id)
     AND (TG_OP = 'DELETE' OR NEW.financeiro_id IS DISTINCT FROM OLD.financeiro_id) THEN
    RAISE EXCEPTION 'ValidationError: Não é possível alterar ou excluir comissões pagas.' USING ERRCODE = 'P0001';
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END $$;
DROP TRIGGER IF EXISTS vendas_comissao_paga ON vendas_comissao;
CREATE TRIGGER vendas_comissao_paga BEFORE UPDATE OR DELETE ON vendas_comissao
  FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION vendas_comissao_protege_paga();
