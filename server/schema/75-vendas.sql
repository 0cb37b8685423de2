-- Sales: the sale header, its product lines with their passengers and air segments, the payment
-- records its finance items point to and its commissions. Money is numeric(19,4), rates and
-- percentages numeric(19,6), flags char(1). NUMERO comes from a sequence; who registered a sale and
-- when are the server's; ATUALIZADO_EM is stamped by every write, and an update must match it.
CREATE SEQUENCE IF NOT EXISTS vendas_numero_seq;

CREATE TABLE IF NOT EXISTS vendas (
  id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  vendedor_id char(36) NOT NULL CONSTRAINT fk_vendas_vendedor REFERENCES pessoa,
  pagante_id char(36) NOT NULL CONSTRAINT fk_vendas_pagante REFERENCES pessoa,
  numero integer NOT NULL UNIQUE,
  data_venda date NOT NULL DEFAULT current_date,
  data_embarque date,
  data_retorno date,
  total_produtos numeric(19,4) NOT NULL DEFAULT 0,
  abatimentos numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas numeric(19,4) NOT NULL DEFAULT 0,
  taxa_du numeric(19,4),
  taxa_rav numeric(19,4),
  comissao_agencia numeric(19,4) NOT NULL DEFAULT 0,
  valor_over numeric(19,4) NOT NULL DEFAULT 0,
  comissao_intermediario numeric(19,4),
  over_intermediario numeric(19,4),
  taxa_servico numeric(19,4) NOT NULL DEFAULT 0,
  valor_final numeric(19,4) NOT NULL DEFAULT 0,
  observacoes text,
  obs_financeiro text,
  -- "A" open, "F" closed, "C" deleted; a code the client does not know reads as open.
  situacao char(1) NOT NULL DEFAULT 'A',
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_vendas_empresa REFERENCES empresa,
  recibo_impresso char(1) NOT NULL DEFAULT '0' CONSTRAINT vendas_chk_recibo_impresso CHECK (recibo_impresso IN ('0', '1')),
  solicitante_id char(36) CONSTRAINT fk_vendas_solicitante REFERENCES pessoa,
  intermediario_id char(36) CONSTRAINT fk_vendas_intermediario REFERENCES pessoa,
  promotor_id char(36) CONSTRAINT fk_vendas_promotor REFERENCES pessoa,
  fee_agencia numeric(19,4) NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  receitas numeric(19,4) NOT NULL DEFAULT 0,
  faturamento numeric(19,4) NOT NULL DEFAULT 0,
  aprovador_id char(36) CONSTRAINT fk_vendas_aprovador REFERENCES pessoa,
  total_desconto numeric(19,4) NOT NULL DEFAULT 0,
  retencao_iss numeric(19,4),
  saldo numeric(19,4),
  operacao_propria_id char(36) CONSTRAINT fk_vendas_operacao_propria REFERENCES produto (id),
  campos_adicionais jsonb,
  cadastrado_em timestamp NOT NULL DEFAULT date_trunc('second', localtimestamp),
  cadastrado_por varchar(36),
  processando_valores boolean NOT NULL DEFAULT false,
  fts_document tsvector GENERATED ALWAYS AS (to_tsvector('public.pt',
    coalesce(numero::text, '') || ' ' || coalesce(observacoes, '') || ' ' || coalesce(obs_financeiro, ''))) STORED
);
CREATE INDEX IF NOT EXISTS vendas_fts ON vendas USING gin (fts_document);
CREATE INDEX IF NOT EXISTS vendas_empresa_data ON vendas (empresa_id, data_venda);
CREATE INDEX IF NOT EXISTS vendas_pagante ON vendas (pagante_id);

-- The number and who registered are the server's to say; a change keeps them.
CREATE OR REPLACE FUNCTION vendas_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.cadastrado_por := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.cadastrado_por);
    NEW.cadastrado_em := date_trunc('second', localtimestamp);
    IF NEW.numero IS NULL OR NEW.numero <= 0 THEN
      NEW.numero := nextval('vendas_numero_seq');
    END IF;
  ELSE
    NEW.cadastrado_por := OLD.cadastrado_por;
    NEW.cadastrado_em := OLD.cadastrado_em;
    NEW.numero := OLD.numero;
  END IF;
  NEW.atualizado_em := zinvo_carimbo();
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS vendas_antes_gravar ON vendas;
CREATE TRIGGER vendas_antes_gravar BEFORE INSERT OR UPDATE ON vendas
  FOR EACH ROW EXECUTE FUNCTION vendas_antes_gravar();

CREATE TABLE IF NOT EXISTS vendas_produtos (
  vendas_produtos_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  vendas_id varchar(36) NOT NULL CONSTRAINT fk_vendas_produtos_venda REFERENCES vendas ON DELETE CASCADE,
  produto_id char(36) NOT NULL CONSTRAINT fk_vendas_produtos_produto REFERENCES produto (id),
  data_inicio date NOT NULL,
  data_fim date,
  hora_inicio time,
  hora_fim time,
  diarias integer,
  percentual_comissao numeric(19,6) NOT NULL DEFAULT 0,
  percentual_over numeric(19,6) NOT NULL DEFAULT 0,
  adicional2 varchar(50),
  adicional1 varchar(50),
  documento varchar(40),
  numero_cabine varchar(10),
  porto_saida varchar(36),
  porto_chegada varchar(36),
  nome_navio varchar(30),
  valor_comissao numeric(19,4) NOT NULL DEFAULT 0,
  valor_over numeric(19,4) NOT NULL DEFAULT 0,
  quantidade integer NOT NULL DEFAULT 1,
  over_sobre numeric(19,6) NOT NULL DEFAULT 100,
  fornecimento_id char(36) NOT NULL CONSTRAINT fk_vendas_produtos_fornecimento REFERENCES fornecimento,
  representacao_id char(36) CONSTRAINT fk_vendas_produtos_representacao REFERENCES representacao,
  valor_unitario numeric(19,4) NOT NULL DEFAULT 0,
  taxas_unitario numeric(19,4) NOT NULL DEFAULT 0,
  categoria_veiculo varchar(50),
  local_retirada varchar(30),
  local_devolucao varchar(30),
  tipo_acomodacao varchar(30),
  regime varchar(30),
  categoria_quarto varchar(30),
  tipo_cabine varchar(30),
  destino_navio varchar(30),
  moeda_origem char(3) NOT NULL DEFAULT 'BRL',
  cambio_operadora numeric(19,6) NOT NULL DEFAULT 1,
  nome_pacote varchar(50),
  transporte varchar(20),
  destino varchar(20),
  descricao text,
  tipo char(2) NOT NULL CONSTRAINT vendas_produtos_chk_tipo CHECK (tipo IN ('LV', 'DH', 'CM', 'PT', 'SV', 'CV', 'OU', 'PA', 'OP')),
  passageiros char(1) NOT NULL DEFAULT '0' CONSTRAINT vendas_produtos_chk_passageiros CHECK (passageiros IN ('0', '1')),
  data_emissao date NOT NULL DEFAULT current_date,
  representante_id char(36) CONSTRAINT fk_vendas_produtos_representante REFERENCES pessoa,
  data_cancelamento date,
  fornecedor_id char(36) CONSTRAINT fk_vendas_produtos_fornecedor REFERENCES pessoa,
  total_produtos numeric(19,4) NOT NULL DEFAULT 0,
  fee_agencia numeric(19,4) NOT NULL DEFAULT 0,
  abatimentos numeric(19,4) NOT NULL DEFAULT 0,
  total_cliente numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas numeric(19,4) NOT NULL DEFAULT 0,
  taxa_du numeric(19,4) NOT NULL DEFAULT 0,
  taxa_cc_du numeric(19,4) NOT NULL DEFAULT 0,
  taxa_rav numeric(19,4) NOT NULL DEFAULT 0,
  taxa_cc_rav numeric(19,4) NOT NULL DEFAULT 0,
  taxa_servico numeric(19,4) NOT NULL DEFAULT 0,
  desconto numeric(19,4) NOT NULL DEFAULT 0,
  total_produtos_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  fee_agencia_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  abatimentos_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  total_cliente_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa_du_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa_rav_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa_servico_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  desconto_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  valor_total_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  categoria_cabine varchar(3),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  moeda_venda char(3) NOT NULL DEFAULT 'BRL',
  data_vencimento date,
  importado_em timestamp,
  percentual_comissao_intermed numeric(19,6) NOT NULL DEFAULT 0,
  percentual_over_intermediario numeric(19,6) NOT NULL DEFAULT 0,
  over_sobre_intermediario numeric(19,6) NOT NULL DEFAULT 100,
  valor_comissao_intermediario numeric(19,4) NOT NULL DEFAULT 0,
  valor_over_intermediario numeric(19,4) NOT NULL DEFAULT 0,
  observacoes text,
  receitas numeric(19,4) NOT NULL DEFAULT 0,
  faturamento numeric(19,4) NOT NULL DEFAULT 0,
  numero_externo varchar(50),
  retencao_sobre_valor numeric(19,4),
  retencao_sobre_tx_servico numeric(19,4),
  retencao_sobre_tx_durav numeric(19,4),
  retencao_sobre_tx_embarque numeric(19,4),
  ir_valor numeric(19,4),
  percentual_ir_valor numeric(19,6),
  csll_valor numeric(19,4),
  percentual_csll_valor numeric(19,6),
  pis_valor numeric(19,4),
  percentual_pis_valor numeric(19,6),
  cofins_valor numeric(19,4),
  percentual_cofins_valor numeric(19,6),
  ir_tx_embarque numeric(19,4),
  percentual_ir_tx_embarque numeric(19,6),
  csll_tx_embarque numeric(19,4),
  percentual_csll_tx_embarque numeric(19,6),
  pis_tx_embarque numeric(19,4),
  percentual_pis_tx_embarque numeric(19,6),
  cofins_tx_embarque numeric(19,4),
  percentual_cofins_tx_embarque numeric(19,6),
  ir_tx_durav numeric(19,4),
  percentual_ir_tx_durav numeric(19,6),
  csll_tx_durav numeric(19,4),
  percentual_csll_tx_durav numeric(19,6),
  pis_tx_durav numeric(19,4),
  percentual_pis_tx_durav numeric(19,6),
  cofins_tx_durav numeric(19,4),
  percentual_cofins_tx_durav numeric(19,6),
  ir_tx_servico numeric(19,4),
  percentual_ir_tx_servico numeric(19,6),
  csll_tx_servico numeric(19,4),
  percentual_csll_tx_servico numeric(19,6),
  pis_tx_servico numeric(19,4),
  percentual_pis_tx_servico numeric(19,6),
  cofins_tx_servico numeric(19,4),
  percentual_cofins_tx_servico numeric(19,6),
  percentual_sobre_valor numeric(19,6),
  percentual_sobre_tx_servico numeric(19,6),
  percentual_sobre_tx_durav numeric(19,6),
  percentual_sobre_tx_embarque numeric(19,6),
  desconto_taxa_du numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_rav numeric(19,4) NOT NULL DEFAULT 0,
  total_desconto numeric(19,4) NOT NULL DEFAULT 0,
  total_desconto_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_du_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_rav_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  percentual_retencao_iss numeric(19,6),
  retencao_iss numeric(19,4),
  retencao_iss_moeda_origem numeric(19,4),
  calcular_comissao boolean,
  status integer NOT NULL DEFAULT 0 CONSTRAINT vendas_produtos_chk_status CHECK (status IN (0, 1, 2)),
  reembolso_cliente numeric(19,4) NOT NULL DEFAULT 0,
  reembolso_fornecedor numeric(19,4) NOT NULL DEFAULT 0,
  passageiro_cancelado boolean NOT NULL DEFAULT false,
  importado_cvc boolean,
  excluir_saldo_fornecedor boolean,
  multa_fornecedor numeric(19,4),
  saldo_excluido numeric(19,4),
  taxa_cartao_agencia numeric(19,4)
);
-- The client's acceptance of the product, printed on the client invoice.
ALTER TABLE vendas_produtos ADD COLUMN IF NOT EXISTS aceite varchar(100);
CREATE INDEX IF NOT EXISTS vendas_produtos_venda ON vendas_produtos (vendas_id);
CREATE INDEX IF NOT EXISTS vendas_produtos_documento ON vendas_produtos (documento);
DROP TRIGGER IF EXISTS vendas_produtos_carimbo ON vendas_produtos;
CREATE TRIGGER vendas_produtos_carimbo BEFORE INSERT OR UPDATE ON vendas_produtos
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

CREATE TABLE IF NOT EXISTS vendas_produtos_passageiros (
  vendas_produtos_passageiros_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  vendas_produtos_id varchar(36) NOT NULL CONSTRAINT fk_passageiros_produto REFERENCES vendas_produtos ON DELETE CASCADE,
  pessoa_id char(36) CONSTRAINT fk_passageiros_pessoa REFERENCES pessoa,
  passageiro_nome varchar(50),
  nome_emissao varchar(50),
  rg varchar(20),
  data_nascimento date,
  documento varchar(30),
  centro_custo varchar(50),
  valor numeric(19,4) NOT NULL DEFAULT 0,
  fee_agencia numeric(19,4) NOT NULL DEFAULT 0,
  valor_cliente numeric(19,4) NOT NULL DEFAULT 0,
  taxa1 numeric(19,4) NOT NULL DEFAULT 0,
  taxa2 numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas numeric(19,4) NOT NULL DEFAULT 0,
  taxa_du numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_du numeric(19,4) NOT NULL DEFAULT 0,
  taxa_rav numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_rav numeric(19,4) NOT NULL DEFAULT 0,
  valor_total numeric(19,4) NOT NULL DEFAULT 0,
  valor_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  fee_agencia_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  valor_cliente_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa1_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa2_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa_du_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_du_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  taxa_rav_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  desconto_taxa_rav_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  valor_total_moeda_origem numeric(19,4) NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  sexo char(1),
  local_nascimento char(36),
  numero_passaporte varchar(20),
  assento varchar(3),
  data_cancelamento date
);
CREATE INDEX IF NOT EXISTS vendas_produtos_passageiros_produto ON vendas_produtos_passageiros (vendas_produtos_id);
DROP TRIGGER IF EXISTS vendas_produtos_passageiros_carimbo ON vendas_produtos_passageiros;
CREATE TRIGGER vendas_produtos_passageiros_carimbo BEFORE INSERT OR UPDATE ON vendas_produtos_passageiros
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();

CREATE TABLE IF NOT EXISTS trecho_aereo (
  trecho_aereo_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  vendas_produtos_id varchar(36) NOT NULL CONSTRAINT fk_trecho_aereo_produto REFERENCES vendas_produtos ON DELETE CASCADE,
  origem char(3) NOT NULL,
  destino char(3) NOT NULL,
  saida timestamp NOT NULL,
  chegada timestamp,
  codigo_cia_aerea varchar(3) NOT NULL,
  voo_numero integer,
  classe varchar(2),
  aeroporto_origem varchar(100),
  local_origem varchar(100),
  aeroporto_destino varchar(100),
  local_destino varchar(100)
);
CREATE INDEX IF NOT EXISTS trecho_aereo_produto ON trecho_aereo (vendas_produtos_id);

-- The index of the items by payment record took the table's name: it moves aside first.
DO $$ BEGIN
  IF EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             WHERE c.relname = 'financeiro_item_pagamento' AND c.relkind = 'i' AND n.nspname = current_schema()) THEN
    ALTER INDEX financeiro_item_pagamento RENAME TO financeiro_item_por_pagamento;
  END IF;
END $$;

-- The data of one payment (card, cheque, credit, a payment straight to the supplier); the finance
-- items it produced point to it and are saved after it.
CREATE TABLE IF NOT EXISTS financeiro_item_pagamento (
  financeiro_item_pagamento_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  parcelas integer NOT NULL DEFAULT 1 CONSTRAINT financeiro_item_pagamento_chk_parcelas CHECK (parcelas > 0),
  autorizacao_cartao varchar(20),
  -- The card number, encrypted under the server's card key like the stored cards.
  numero text,
  validade date,
  nome varchar(30),
  operadora varchar(20),
  cartao_passagem varchar(10),
  referente integer NOT NULL DEFAULT 0,
  cartao_passagem_requisicao varchar(50),
  detalhes varchar(255),
  moeda char(3) NOT NULL DEFAULT 'BRL',
  valor numeric(19,4) NOT NULL DEFAULT 0,
  pessoa_id char(36) NOT NULL CONSTRAINT fk_financeiro_item_pagamento_pessoa REFERENCES pessoa,
  cheque_numero integer,
  banco varchar(5),
  cpf_cnpj varchar(15),
  vencimento date,
  forma_pagamento_id varchar(36),
  documento varchar(40),
  cliente_fornecedor char(1) NOT NULL DEFAULT 'F'
    CONSTRAINT financeiro_item_pagamento_chk_lado CHECK (cliente_fornecedor IN ('C', 'F')),
  cartao_ultimos_digitos varchar(4),
  pagante_id char(36) CONSTRAINT fk_financeiro_item_pagamento_pagante REFERENCES pessoa,
  venda_origem_credito_id varchar(36) CONSTRAINT fk_financeiro_item_pagamento_venda_origem REFERENCES vendas
);
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_financeiro_item_vendas_produtos'
                 AND conrelid = 'financeiro_item'::regclass) THEN
    ALTER TABLE financeiro_item ADD CONSTRAINT fk_financeiro_item_vendas_produtos
      FOREIGN KEY (vendas_produtos_id) REFERENCES vendas_produtos ON DELETE CASCADE NOT VALID;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS financeiro_item_vendas_produtos ON financeiro_item (vendas_produtos_id);
-- An item of a sale points only to a payment record already written (the sale saves the record
-- first); items outside a sale keep the references their own subsystems give them.
CREATE OR REPLACE FUNCTION financeiro_item_verificar_pagamento() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.vendas_produtos_id IS NOT NULL AND NEW.financeiro_item_pagamento_id IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM financeiro_item_pagamento p
                     WHERE p.financeiro_item_pagamento_id = NEW.financeiro_item_pagamento_id) THEN
    RAISE EXCEPTION 'O pagamento % do item não existe.', NEW.financeiro_item_pagamento_id
      USING ERRCODE = 'foreign_key_violation';
  END IF;
  RETURN NEW;
END $$;
-- Called only for the rows it checks: a sale writes several items without a payment record each.
DROP TRIGGER IF EXISTS financeiro_item_verificar_pagamento ON financeiro_item;
CREATE TRIGGER financeiro_item_verificar_pagamento BEFORE INSERT OR UPDATE ON financeiro_item
  FOR EACH ROW WHEN (NEW.vendas_produtos_id IS NOT NULL AND NEW.financeiro_item_pagamento_id IS NOT NULL)
  EXECUTE FUNCTION financeiro_item_verificar_pagamento();
CREATE OR REPLACE FUNCTION financeiro_item_pagamento_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.numero IS NOT NULL AND NEW.numero <> '' AND (TG_OP = 'INSERT' OR NEW.numero IS DISTINCT FROM OLD.numero) THEN
    NEW.numero := armor(pgp_sym_encrypt(NEW.numero, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER financeiro_item_pagamento_cifrar BEFORE INSERT OR UPDATE ON financeiro_item_pagamento
  FOR EACH ROW EXECUTE FUNCTION financeiro_item_pagamento_cifrar();

-- Commissions of a sale: a person's share of a product line, computed by the commission rules
-- or entered by hand, and the payable entry once it is paid.
CREATE TABLE IF NOT EXISTS vendas_comissao (
  vendas_comissao_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  vendas_id varchar(36) CONSTRAINT fk_vendas_comissao_venda REFERENCES vendas ON DELETE CASCADE,
  vendas_produtos_id varchar(36) CONSTRAINT fk_vendas_comissao_produto REFERENCES vendas_produtos ON DELETE CASCADE,
  financeiro_id varchar(36) CONSTRAINT fk_vendas_comissao_financeiro REFERENCES financeiro ON DELETE SET NULL,
  pessoa_id char(36) NOT NULL CONSTRAINT fk_vendas_comissao_pessoa REFERENCES pessoa,
  funcao_pessoa_id varchar(36),
  descricao varchar(500) NOT NULL,
  calculada char(1) NOT NULL DEFAULT '0' CONSTRAINT vendas_comissao_chk_calculada CHECK (calculada IN ('0', '1')),
  saldo_financeiro_id varchar(36),
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_vendas_comissao_empresa REFERENCES empresa,
  valor numeric(19,4) NOT NULL DEFAULT 0,
  valor_retido numeric(19,4) NOT NULL DEFAULT 0,
  saldo numeric(19,4) NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS vendas_comissao_venda ON vendas_comissao (vendas_id);
CREATE INDEX IF NOT EXISTS vendas_comissao_produto ON vendas_comissao (vendas_produtos_id);
DROP TRIGGER IF EXISTS vendas_comissao_carimbo ON vendas_comissao;
CREATE TRIGGER vendas_comissao_carimbo BEFORE INSERT OR UPDATE ON vendas_comissao
  FOR EACH ROW EXECUTE FUNCTION zinvo_carimbar();
