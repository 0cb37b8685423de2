-- Finance entries (payables and receivables, invoices, card invoices, commissions) with their
-- category lines, cost-centre shares, apportionment between companies and account movements.
-- Money is numeric(19,4). NUMERO (and FATURA_NUMERO of a client invoice) come from sequences;
-- who registered an entry is the apply's user; ATUALIZADO_EM is a text stamp of every write that
-- an update must match, so a change made meanwhile by someone else is refused.
CREATE SEQUENCE IF NOT EXISTS financeiro_numero_seq;
CREATE SEQUENCE IF NOT EXISTS financeiro_fatura_numero_seq;

CREATE OR REPLACE FUNCTION zinvo_carimbo() RETURNS varchar LANGUAGE sql VOLATILE AS
$$ SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US') $$;

CREATE TABLE IF NOT EXISTS financeiro (
  financeiro_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_empresa REFERENCES empresa,
  conta_id varchar(36) CONSTRAINT fk_financeiro_conta REFERENCES conta,
  documento varchar(50),
  numero varchar(10),
  descricao varchar(60) NOT NULL,
  vencimento date NOT NULL,
  valor numeric(19,4) NOT NULL DEFAULT 0 CONSTRAINT financeiro_chk_valor CHECK (valor >= 0),
  liquidacao date,
  movimento char(1) NOT NULL CONSTRAINT financeiro_chk_movimento CHECK (movimento IN ('C', 'D')),
  valor_final numeric(19,4) NOT NULL DEFAULT 0,
  cancelado char(1) NOT NULL DEFAULT '0' CONSTRAINT financeiro_chk_cancelado CHECK (cancelado IN ('0', '1')),
  boleto_numero integer,
  nota_fiscal_id varchar(36),
  pessoa_id char(36) NOT NULL CONSTRAINT fk_financeiro_pessoa REFERENCES pessoa,
  observacoes text,
  emissao date NOT NULL DEFAULT current_date,
  cadastrado_em timestamp NOT NULL DEFAULT date_trunc('second', localtimestamp),
  cadastrado_por varchar(36) DEFAULT nullif(current_setting('zinvo.usuario_id', true), ''),
  boleto_demonstrativo text,
  conta_boleto_id varchar(36),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  moeda char(3) NOT NULL DEFAULT 'BRL',
  boleto_cambio float8 NOT NULL DEFAULT 1,
  boleto_valor numeric(19,4) NOT NULL DEFAULT 0,
  boleto_nosso_numero varchar(30),
  registro_rejeicao text,
  boleto_emitido char(1) NOT NULL DEFAULT '0' CONSTRAINT financeiro_chk_boleto_emitido CHECK (boleto_emitido IN ('0', '1')),
  venda_id varchar(36),
  fatura_numero integer,
  cobranca_situacao smallint NOT NULL DEFAULT 0,
  cobranca_situacao_anterior smallint NOT NULL DEFAULT 0,
  status_pagamento integer NOT NULL DEFAULT 0,
  periodicidade integer NOT NULL DEFAULT 0,
  tipo_recorrencia integer NOT NULL DEFAULT 0,
  forma_pagamento_id varchar(36),
  operacao_propria_id varchar(36),
  gerado_sistema boolean NOT NULL DEFAULT false,
  campos_adicionais jsonb,
  conferido boolean NOT NULL DEFAULT false,
  tipo varchar(30) NOT NULL DEFAULT 'normal',
  boleto_linha_digitavel varchar(60),
  financeiro_relacionamento_id varchar(36),
  fatura_invalida boolean NOT NULL DEFAULT false,
  fatura_fechada boolean NOT NULL DEFAULT false,
  qrcode text,
  fts_document tsvector GENERATED ALWAYS AS (to_tsvector('public.pt',
    coalesce(numero, '') || ' ' || coalesce(documento, '') || ' ' || coalesce(descricao, '') || ' ' ||
    coalesce(observacoes, ''))) STORED
);
CREATE INDEX IF NOT EXISTS financeiro_fts ON financeiro USING gin (fts_document);
CREATE INDEX IF NOT EXISTS financeiro_pessoa ON financeiro (pessoa_id);
CREATE INDEX IF NOT EXISTS financeiro_empresa_vencimento ON financeiro (empresa_id, vencimento);
CREATE INDEX IF NOT EXISTS financeiro_venda ON financeiro (venda_id);

-- The number, the invoice number and who registered are the server's to say; a change keeps them.
CREATE OR REPLACE FUNCTION financeiro_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.cadastrado_por := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.cadastrado_por);
    NEW.cadastrado_em := date_trunc('second', localtimestamp);
    IF NEW.numero IS NULL OR NEW.numero = '' THEN
      NEW.numero := nextval('financeiro_numero_seq')::text;
    END IF;
    IF NEW.tipo = 'fatura_cliente' AND NEW.fatura_numero IS NULL THEN
      NEW.fatura_numero := nextval('financeiro_fatura_numero_seq');
    END IF;
  ELSE
    NEW.cadastrado_por := OLD.cadastrado_por;
    NEW.cadastrado_em := OLD.cadastrado_em;
    NEW.numero := coalesce(NEW.numero, OLD.numero);
  END IF;
  NEW.atualizado_em := to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US');
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS financeiro_antes_gravar ON financeiro;
CREATE TRIGGER financeiro_antes_gravar BEFORE INSERT OR UPDATE ON financeiro
  FOR EACH ROW EXECUTE FUNCTION financeiro_antes_gravar();

-- Every detail row carries the stamp of its last write too.
CREATE OR REPLACE FUNCTION zinvo_carimbar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.atualizado_em := to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US');
  RETURN NEW;
END $$;

CREATE TABLE IF NOT EXISTS financeiro_categoria (
  financeiro_categoria_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_categoria_financeiro REFERENCES financeiro ON DELETE CASCADE,
  categoria_financeiro_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_categoria_categoria REFERENCES categoria_financeiro,
  tipo char(1) NOT NULL CONSTRAINT financeiro_categoria_chk_tipo CHECK (tipo IN ('R', 'D')),
  descricao varchar(50),
  valor numeric(19,4) NOT NULL CONSTRAINT financeiro_categoria_chk_valor CHECK (valor >= 0),
  valor_original numeric(19,4) NOT NULL DEFAULT 0,
  origem varchar(20) NOT NULL DEFAULT 'manual',
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  -- Lines are read back in the order they were written.
  ordem bigint GENERATED ALWAYS AS IDENTITY
);
-- One line per category and description (letter case aside) in an entry.
CREATE UNIQUE INDEX IF NOT EXISTS "UNQ_FINANCEIRO_CATEGORIA"
  ON financeiro_categoria (financeiro_id, categoria_financeiro_id, lower(coalesce(descricao, '')));
DROP TRIGGER IF EXISTS financeiro_categoria_carimbo ON financeiro_categoria;
CREATE TRIGGER financeiro_categoria_carimbo BEFORE INSERT OR UPDATE ON financeiro_categoria
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

CREATE TABLE IF NOT EXISTS financeiro_centro_custo (
  financeiro_centro_custo_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_centro_custo_financeiro REFERENCES financeiro ON DELETE CASCADE,
  centro_custo_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_centro_custo_centro REFERENCES centro_custo,
  descricao varchar(50),
  percentual float8 NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS financeiro_centro_custo_financeiro ON financeiro_centro_custo (financeiro_id);
DROP TRIGGER IF EXISTS financeiro_centro_custo_carimbo ON financeiro_centro_custo;
CREATE TRIGGER financeiro_centro_custo_carimbo BEFORE INSERT OR UPDATE ON financeiro_centro_custo
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

CREATE TABLE IF NOT EXISTS financeiro_rateio (
  financeiro_rateio_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_rateio_financeiro REFERENCES financeiro ON DELETE CASCADE,
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_financeiro_rateio_empresa REFERENCES empresa,
  percentual float8 NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS financeiro_rateio_financeiro ON financeiro_rateio (financeiro_id);
DROP TRIGGER IF EXISTS financeiro_rateio_carimbo ON financeiro_rateio;
CREATE TRIGGER financeiro_rateio_carimbo BEFORE INSERT OR UPDATE ON financeiro_rateio
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

-- Payments of an entry through an account; a card movement belongs to a card invoice (an entry
-- of kind "fatura_cartao_credito"). The movement columns beyond these come with the movements.
CREATE TABLE IF NOT EXISTS conta_movimento (
  conta_movimento_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) NOT NULL CONSTRAINT fk_conta_movimento_financeiro REFERENCES financeiro ON DELETE CASCADE,
  conta_id varchar(36) NOT NULL CONSTRAINT fk_conta_movimento_conta REFERENCES conta,
  fatura_cartao_id varchar(36) CONSTRAINT fk_conta_movimento_fatura_cartao REFERENCES financeiro,
  forma_pagamento_id varchar(36),
  data date NOT NULL DEFAULT current_date,
  descricao text,
  valor numeric(19,4) NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS conta_movimento_financeiro ON conta_movimento (financeiro_id);
CREATE INDEX IF NOT EXISTS conta_movimento_fatura_cartao ON conta_movimento (fatura_cartao_id);
DROP TRIGGER IF EXISTS conta_movimento_carimbo ON conta_movimento;
CREATE TRIGGER conta_movimento_carimbo BEFORE INSERT OR UPDATE ON conta_movimento
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

-- What an entry bills or pays, item by item (sale items, invoice items, pending balances).
CREATE TABLE IF NOT EXISTS financeiro_item (
  financeiro_item_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) CONSTRAINT fk_financeiro_item_financeiro REFERENCES financeiro ON DELETE SET NULL,
  empresa_id varchar(36) CONSTRAINT fk_financeiro_item_empresa REFERENCES empresa,
  pessoa_id char(36) CONSTRAINT fk_financeiro_item_pessoa REFERENCES pessoa,
  saldo_pendente_financeiro_id varchar(36) CONSTRAINT fk_financeiro_item_saldo_pendente REFERENCES financeiro ON DELETE SET NULL,
  descricao varchar(100),
  cliente_fornecedor char(1) CONSTRAINT financeiro_item_chk_lado CHECK (cliente_fornecedor IN ('C', 'F')),
  tipo char(3),
  moeda char(3) NOT NULL DEFAULT 'BRL',
  valor numeric(19,4) NOT NULL DEFAULT 0,
  vencimento date,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS financeiro_item_financeiro ON financeiro_item (financeiro_id);
DROP TRIGGER IF EXISTS financeiro_item_carimbo ON financeiro_item;
CREATE TRIGGER financeiro_item_carimbo BEFORE INSERT OR UPDATE ON financeiro_item
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

-- The payment data of an entry go with it (rows written before are left as they are).
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_financeiro_dados_pagamento_financeiro'
                 AND conrelid = 'financeiro_dados_pagamento'::regclass) THEN
    ALTER TABLE financeiro_dados_pagamento ADD CONSTRAINT fk_financeiro_dados_pagamento_financeiro
      FOREIGN KEY (financeiro_id) REFERENCES financeiro ON DELETE CASCADE NOT VALID;
  END IF;
END $$;

-- Demo entries of the two companies: receivables from two clients, payables to a supplier and
-- to the landlord, each with its category lines.
INSERT INTO pessoa (pessoa_id, nome, tipo, email) VALUES
  (md5('cliente-financeiro-marina')::uuid::text, 'Marina Albuquerque', 'F', 'marina@example.com'),
  (md5('cliente-financeiro-otavio')::uuid::text, 'Otávio Prates', 'F', 'otavio@example.com'),
  (md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'Imobiliária Central', 'J', NULL)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, descricao, vencimento, emissao, valor, valor_final,
                        movimento, pessoa_id, documento)
VALUES
  (md5('financeiro-demo-1')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01',
   'Pacote Nordeste - entrada', current_date + 5, current_date, 1500, 1500, 'C',
   md5('cliente-financeiro-marina')::uuid::text, 'PN-001'),
  (md5('financeiro-demo-2')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01',
   'Aluguel da loja', current_date + 10, current_date, 3200, 3200, 'D',
   md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'ALG-12'),
  (md5('financeiro-demo-3')::uuid::text, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03',
   'Cruzeiro costa sul', current_date - 3, current_date - 20, 2480.50, 2480.50, 'C',
   md5('cliente-financeiro-otavio')::uuid::text, 'CR-77'),
  (md5('financeiro-demo-4')::uuid::text, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03',
   'Energia elétrica', current_date + 2, current_date, 412.37, 412.37, 'D',
   md5('fornecedor-financeiro-imobiliaria')::uuid::text, NULL)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('financeiro-demo-1-cat-1')::uuid::text, md5('financeiro-demo-1')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1400, 'manual'),
  (md5('financeiro-demo-1-cat-2')::uuid::text, md5('financeiro-demo-1')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702', 'R', 100, 'manual'),
  (md5('financeiro-demo-2-cat-1')::uuid::text, md5('financeiro-demo-2')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 3200, 'manual'),
  (md5('financeiro-demo-3-cat-1')::uuid::text, md5('financeiro-demo-3')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 2500, 'manual'),
  (md5('financeiro-demo-3-cat-2')::uuid::text, md5('financeiro-demo-3')::uuid::text, '126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2', 'D', 19.50, 'taxa_cartao'),
  (md5('financeiro-demo-4-cat-1')::uuid::text, md5('financeiro-demo-4')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706', 'D', 412.37, 'manual')
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_centro_custo (financeiro_centro_custo_id, financeiro_id, centro_custo_id, descricao, percentual)
VALUES
  (md5('financeiro-demo-2-cc-1')::uuid::text, md5('financeiro-demo-2')::uuid::text, '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801', 'Administrativo', 70),
  (md5('financeiro-demo-2-cc-2')::uuid::text, md5('financeiro-demo-2')::uuid::text, '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802', 'Comercial', 30)
ON CONFLICT DO NOTHING;
