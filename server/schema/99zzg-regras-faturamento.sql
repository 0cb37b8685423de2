-- Billing rules: per client, supplier or representative (or for every person of a kind, the record
-- without a person, one per kind), the rules by which the server gathers the items of sales into
-- invoices. The constraint names are the ones the client turns into its messages.
CREATE TABLE IF NOT EXISTS regra_faturamento_pessoa (
  regra_faturamento_pessoa_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pessoa_id char(36) CONSTRAINT fk_regra_faturamento_pessoa_pessoa REFERENCES pessoa,
  pessoa_tipo char(1) NOT NULL CONSTRAINT regra_faturamento_pessoa_chk_tipo CHECK (pessoa_tipo IN ('C', 'F', 'R')),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  CONSTRAINT "UNQ_REGRA_FATURAMENTO_PESSOA" UNIQUE (pessoa_id, pessoa_tipo)
);
CREATE UNIQUE INDEX IF NOT EXISTS "IDX_REGRA_FATURAMENTO_PESSOA_NULL_UNQ_IDX" ON regra_faturamento_pessoa (pessoa_tipo)
  WHERE pessoa_id IS NULL;
DROP TRIGGER IF EXISTS regra_faturamento_pessoa_carimbo ON regra_faturamento_pessoa;
CREATE TRIGGER regra_faturamento_pessoa_carimbo BEFORE INSERT OR UPDATE ON regra_faturamento_pessoa
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

CREATE TABLE IF NOT EXISTS regra_faturamento (
  regra_faturamento_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  regra_faturamento_pessoa_id varchar(36) NOT NULL
    CONSTRAINT fk_regra_faturamento_pessoa REFERENCES regra_faturamento_pessoa ON DELETE CASCADE,
  produto_id char(36) CONSTRAINT fk_regra_faturamento_produto REFERENCES produto (id),
  destino varchar(20) NOT NULL DEFAULT 'Todos',
  fornecedor_id char(36) CONSTRAINT fk_regra_faturamento_fornecedor REFERENCES pessoa,
  fechamento varchar(30) NOT NULL,
  prazo integer NOT NULL DEFAULT 1,
  faturar_por_data varchar(2) NOT NULL DEFAULT 'DV',
  vencimento_feriado_fds char(1) NOT NULL DEFAULT 'N',
  inicio_semana char(1),
  periodo_customizado text,
  vencimento_periodo_customizado text,
  movimento varchar(7) NOT NULL DEFAULT 'todos',
  descricao text NOT NULL,
  solicitante_id char(36) CONSTRAINT fk_regra_faturamento_solicitante REFERENCES pessoa,
  centro_custo varchar(50),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  CONSTRAINT "UNQ_REGRA_FATURAMENTO" UNIQUE NULLS NOT DISTINCT
    (regra_faturamento_pessoa_id, produto_id, destino, fornecedor_id, movimento, solicitante_id, centro_custo)
);
CREATE INDEX IF NOT EXISTS regra_faturamento_por_pessoa ON regra_faturamento (regra_faturamento_pessoa_id);
DROP TRIGGER IF EXISTS regra_faturamento_carimbo ON regra_faturamento;
CREATE TRIGGER regra_faturamento_carimbo BEFORE INSERT OR UPDATE ON regra_faturamento
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();
