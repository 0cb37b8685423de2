-- Service invoices (provider dspNotaFiscal) and their items. Numbers are unique per company and
-- series, NFS-e numbers per company. The server stamps who registered a row and when it first
-- left "NE", left "AR" and became "CL"; once a row is no longer "NE" only the issue fields may
-- change and its items not at all, whatever the client sends.
CREATE TABLE IF NOT EXISTS nota_fiscal (
  nota_fiscal_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pessoa_id char(36) CONSTRAINT fk_nota_fiscal_pessoa REFERENCES pessoa,
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_nota_fiscal_empresa REFERENCES empresa,
  numero integer,
  serie varchar(5),
  data_emissao date NOT NULL,
  nome_razao_social varchar(100) NOT NULL,
  endereco varchar(110),
  endereco_numero varchar(10),
  complemento varchar(20),
  bairro varchar(30),
  cidade_id char(36) CONSTRAINT fk_nota_fiscal_cidade REFERENCES cidade,
  cep varchar(8),
  telefone varchar(30),
  inscricao_estadual varchar(20),
  cpf_cnpj varchar(14),
  documento_estrangeiro varchar(20),
  valor_total numeric(19,4) NOT NULL DEFAULT 0,
  valor_liquido numeric(19,4) NOT NULL DEFAULT 0,
  cancelada_em timestamp,
  cancelada_por varchar(36),
  cadastrado_em timestamp,
  cadastrado_por varchar(36),
  natureza_operacao varchar(30) NOT NULL,
  cfop varchar(10),
  percentual_iss numeric(19,4) NOT NULL DEFAULT 0,
  percentual_pis numeric(19,4) NOT NULL DEFAULT 0,
  percentual_cofins numeric(19,4) NOT NULL DEFAULT 0,
  percentual_ir numeric(19,4) NOT NULL DEFAULT 0,
  percentual_csll numeric(19,4) NOT NULL DEFAULT 0,
  iss numeric(19,4) NOT NULL DEFAULT 0,
  pis numeric(19,4) NOT NULL DEFAULT 0,
  cofins numeric(19,4) NOT NULL DEFAULT 0,
  ir numeric(19,4) NOT NULL DEFAULT 0,
  csll numeric(19,4) NOT NULL DEFAULT 0,
  dados_originais_cvc text,
  venda_numero integer,
  vendas_produtos_id varchar(36),
  venda_id varchar(36),
  inscricao_municipal varchar(15),
  impressa_gerada_em timestamp,
  nfse_lote varchar(10),
  nfse_protocolo varchar(50),
  nfse_processada_em timestamp,
  nfse_numero varchar(20),
  nfse_codigo_verificacao varchar(50),
  nfse_xml text,
  email varchar(200),
  situacao char(2) NOT NULL DEFAULT 'NE'
    CONSTRAINT nota_fiscal_chk_situacao CHECK (situacao IN ('NE', 'EM', 'CL', 'AE', 'AR', 'AC', 'PC', 'PR')),
  erros varchar(1000),
  emissao_manual char(1) NOT NULL DEFAULT '0' CONSTRAINT nota_fiscal_chk_emissao_manual CHECK (emissao_manual IN ('0', '1')),
  documento varchar(40),
  percentual_aprox_tributos float8 NOT NULL DEFAULT 0,
  valor_aprox_tributos numeric(19,4) NOT NULL DEFAULT 0,
  reter_iss boolean NOT NULL DEFAULT false,
  reter_ir boolean NOT NULL DEFAULT false,
  reter_pis_cofins_csll boolean NOT NULL DEFAULT false,
  valor_total_servico numeric(19,4) NOT NULL DEFAULT 0,
  tipo_tomador char(1) NOT NULL DEFAULT 'P' CONSTRAINT nota_fiscal_chk_tipo_tomador CHECK (tipo_tomador IN ('P', 'F', 'R')),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  nfse_url_xml text,
  nfse_url_pdf text,
  estrangeiro boolean NOT NULL DEFAULT false,
  enotas_info text,
  gerado_em timestamp,
  observacoes varchar(2000),
  fts_document tsvector GENERATED ALWAYS AS (to_tsvector('public.pt',
    coalesce(numero::text, '') || ' ' || coalesce(nome_razao_social, '') || ' ' || coalesce(cpf_cnpj, '') || ' ' ||
    coalesce(nfse_numero, '') || ' ' || coalesce(documento, ''))) STORED,
  CONSTRAINT unq_nota_fiscal_numero UNIQUE (empresa_id, serie, numero),
  CONSTRAINT unq_nota_fiscal_nfse_numero UNIQUE (empresa_id, nfse_numero)
);
CREATE INDEX IF NOT EXISTS nota_fiscal_fts ON nota_fiscal USING gin (fts_document);
CREATE INDEX IF NOT EXISTS nota_fiscal_empresa_data ON nota_fiscal (empresa_id, data_emissao);
CREATE INDEX IF NOT EXISTS nota_fiscal_lote ON nota_fiscal (nfse_lote);

CREATE TABLE IF NOT EXISTS nota_fiscal_item (
  nota_fiscal_item_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nota_fiscal_id varchar(36) NOT NULL CONSTRAINT fk_nota_fiscal_item_nota REFERENCES nota_fiscal ON DELETE CASCADE,
  descricao varchar(250) NOT NULL,
  valor_total numeric(19,4) NOT NULL DEFAULT 0,
  valor_total_servico numeric(19,4) NOT NULL DEFAULT 0,
  valor_aprox_tributos numeric(19,4) NOT NULL DEFAULT 0,
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo()
);
CREATE INDEX IF NOT EXISTS nota_fiscal_item_nota ON nota_fiscal_item (nota_fiscal_id);

CREATE OR REPLACE FUNCTION nota_fiscal_situacao_texto(codigo text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE upper(trim(codigo))
    WHEN 'NE' THEN 'Não emitida' WHEN 'EM' THEN 'Emitida' WHEN 'CL' THEN 'Cancelada'
    WHEN 'AE' THEN 'Aguardando emissão' WHEN 'AR' THEN 'Aguardando retorno da emissão'
    WHEN 'AC' THEN 'Aguardando cancelamento' WHEN 'PC' THEN 'Aguardando retorno do cancelamento'
    WHEN 'PR' THEN 'Em processamento' ELSE coalesce(codigo, '') END
$$;

CREATE OR REPLACE FUNCTION nota_fiscal_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  -- What the issue flows write once a row has left "NE" (and the server's own stamps).
  livres text[] := ARRAY['situacao', 'erros', 'serie', 'nfse_lote', 'nfse_processada_em', 'nfse_numero',
                         'nfse_codigo_verificacao', 'nfse_protocolo', 'nfse_xml', 'cancelada_por',
                         'cancelada_em', 'impressa_gerada_em', 'atualizado_em', 'fts_document'];
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.cadastrado_por := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.cadastrado_por);
    NEW.cadastrado_em := date_trunc('second', localtimestamp);
    IF NEW.situacao <> 'NE' AND NEW.impressa_gerada_em IS NULL THEN
      NEW.impressa_gerada_em := localtimestamp;
    END IF;
  ELSE
    NEW.cadastrado_por := OLD.cadastrado_por;
    NEW.cadastrado_em := OLD.cadastrado_em;
    IF OLD.situacao <> 'NE' THEN
      IF OLD.numero IS NULL THEN
        livres := livres || 'numero'::text;
      END IF;
      IF (to_jsonb(NEW) - livres) IS DISTINCT FROM (to_jsonb(OLD) - livres) THEN
        RAISE EXCEPTION 'ValidationError: Não é permitido alterar uma nota %', nota_fiscal_situacao_texto(OLD.situacao)
          USING ERRCODE = 'P0001';
      END IF;
    END IF;
    IF OLD.situacao = 'NE' AND NEW.situacao <> 'NE' AND NEW.impressa_gerada_em IS NULL THEN
      NEW.impressa_gerada_em := localtimestamp;
    END IF;
    IF OLD.situacao = 'AR' AND NEW.situacao <> 'AR' THEN
      NEW.nfse_processada_em := coalesce(NEW.nfse_processada_em, localtimestamp);
    END IF;
    IF NEW.situacao = 'CL' AND OLD.situacao <> 'CL' THEN
      NEW.cancelada_em := localtimestamp;
    END IF;
  END IF;
  NEW.atualizado_em := zinvo_carimbo();
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS nota_fiscal_antes_gravar ON nota_fiscal;
CREATE TRIGGER nota_fiscal_antes_gravar BEFORE INSERT OR UPDATE ON nota_fiscal
  FOR EACH ROW EXECUTE FUNCTION nota_fiscal_antes_gravar();

-- The items of an invoice that left "NE" are what was issued.
CREATE OR REPLACE FUNCTION nota_fiscal_item_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  situacao_nota text;
  emitida_agora boolean := false;
BEGIN
  SELECT n.situacao, n.xmin = pg_current_xact_id()::xid INTO situacao_nota, emitida_agora FROM nota_fiscal n
   WHERE n.nota_fiscal_id = CASE WHEN TG_OP = 'DELETE' THEN OLD.nota_fiscal_id ELSE NEW.nota_fiscal_id END;
  IF TG_OP = 'UPDATE' AND OLD.nota_fiscal_id <> NEW.nota_fiscal_id THEN
    SELECT n.situacao INTO situacao_nota FROM nota_fiscal n WHERE n.nota_fiscal_id = OLD.nota_fiscal_id
       AND n.situacao <> 'NE';
    emitida_agora := false;
  END IF;
  -- The issue's own save writes the approximate taxes of the items with the invoice it issues.
  IF TG_OP = 'UPDATE' AND emitida_agora AND
     (to_jsonb(NEW) - ARRAY['valor_aprox_tributos', 'atualizado_em']) = (to_jsonb(OLD) - ARRAY['valor_aprox_tributos', 'atualizado_em']) THEN
    NEW.atualizado_em := zinvo_carimbo();
    RETURN NEW;
  END IF;
  IF situacao_nota IS NOT NULL AND situacao_nota <> 'NE' THEN
    RAISE EXCEPTION 'ValidationError: Não é permitido alterar uma nota %', nota_fiscal_situacao_texto(situacao_nota)
      USING ERRCODE = 'P0001';
  END IF;
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  NEW.atualizado_em := zinvo_carimbo();
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS nota_fiscal_item_antes_gravar ON nota_fiscal_item;
CREATE TRIGGER nota_fiscal_item_antes_gravar BEFORE INSERT OR UPDATE OR DELETE ON nota_fiscal_item
  FOR EACH ROW EXECUTE FUNCTION nota_fiscal_item_antes_gravar();

-- Demonstration: one invoice in every status for the head office, two for the beach branch. Rows
-- are written "NE" with their item and then moved to their status, as the issue flows do.
CREATE TEMP TABLE nota_fiscal_demo (chave text, empresa_id varchar(36), numero int, situacao char(2), valor numeric,
                                    dias int, nfse_numero varchar(20), codigo varchar(50), lote varchar(10))
  ON COMMIT DROP;
INSERT INTO nota_fiscal_demo VALUES
  ('ne', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', NULL, 'NE', 500.00, 1, NULL, NULL, NULL),
  ('em', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9001, 'EM', 1200.00, 10, '2026001', 'AB12', '71'),
  ('cl', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9002, 'CL', 300.00, 20, '2026002', 'CD34', '71'),
  ('ae', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9003, 'AE', 450.00, 3, NULL, NULL, NULL),
  ('ar', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9004, 'AR', 800.00, 2, NULL, NULL, '72'),
  ('ac', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9005, 'AC', 650.00, 15, '2026003', 'EF56', '70'),
  ('pc', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9006, 'PC', 210.00, 16, '2026004', 'GH78', '70'),
  ('pr', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 9007, 'PR', 990.00, 1, NULL, NULL, '73'),
  ('praia-ne', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', NULL, 'NE', 350.00, 4, NULL, NULL, NULL),
  ('praia-em', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 501, 'EM', 720.00, 12, '2026501', 'PR01', '9');

INSERT INTO nota_fiscal (nota_fiscal_id, pessoa_id, empresa_id, numero, serie, data_emissao, nome_razao_social,
                         valor_total, valor_liquido, natureza_operacao, situacao, percentual_iss, iss)
SELECT md5('nota-fiscal-demo-' || d.chave)::uuid::text, md5('cliente-financeiro-marina')::uuid::text, d.empresa_id,
       d.numero, '1', current_date - d.dias, 'Marina Albuquerque', d.valor, d.valor, 'Prestação de Serviço', 'NE', 2,
       round(d.valor * 0.02, 2)
  FROM nota_fiscal_demo d
 WHERE EXISTS (SELECT 1 FROM empresa e WHERE e.empresa_id = d.empresa_id)
   AND EXISTS (SELECT 1 FROM pessoa p WHERE p.pessoa_id = md5('cliente-financeiro-marina')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO nota_fiscal_item (nota_fiscal_item_id, nota_fiscal_id, descricao, valor_total)
SELECT md5('nota-fiscal-item-demo-' || d.chave)::uuid::text, n.nota_fiscal_id,
       'Prestação de serviço de intermediação de venda de Aéreo', n.valor_total
  FROM nota_fiscal_demo d JOIN nota_fiscal n ON n.nota_fiscal_id = md5('nota-fiscal-demo-' || d.chave)::uuid::text
 WHERE n.situacao = 'NE'
ON CONFLICT DO NOTHING;

UPDATE nota_fiscal n SET situacao = d.situacao, nfse_numero = d.nfse_numero, nfse_codigo_verificacao = d.codigo,
                         nfse_lote = d.lote
  FROM nota_fiscal_demo d
 WHERE n.nota_fiscal_id = md5('nota-fiscal-demo-' || d.chave)::uuid::text AND n.situacao = 'NE' AND d.situacao <> 'NE';

-- The sales-by-product list totals the invoices of each product line.
CREATE INDEX IF NOT EXISTS nota_fiscal_vendas_produtos ON nota_fiscal (vendas_produtos_id);

-- Service-invoice rules (provider dspRegraNotaFiscal): for the sold products of a key (product,
-- supplier, representative and payer, each one value or any; with or without a representative)
-- the value fields of the invoice of each taker, and an optional fixed taker. One rule per key:
-- an empty key column counts as one value.
CREATE TABLE IF NOT EXISTS regra_nota_fiscal (
  regra_nota_fiscal_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(50),
  produto_id char(36) CONSTRAINT fk_regra_nota_fiscal_produto REFERENCES produto (id) ON DELETE CASCADE,
  fornecedor_id char(36) CONSTRAINT fk_regra_nota_fiscal_fornecedor REFERENCES pessoa ON DELETE CASCADE,
  existe_representante boolean NOT NULL DEFAULT true,
  representante_id char(36) CONSTRAINT fk_regra_nota_fiscal_representante REFERENCES pessoa ON DELETE CASCADE,
  pagante_id char(36) CONSTRAINT fk_regra_nota_fiscal_pagante REFERENCES pessoa ON DELETE CASCADE,
  regra_fornecedor varchar(250),
  fornecedor_tomador_id char(36) CONSTRAINT fk_regra_nota_fiscal_fornecedor_tomador REFERENCES pessoa ON DELETE SET NULL,
  regra_representante varchar(250),
  representante_tomador_id char(36) CONSTRAINT fk_regra_nota_fiscal_representante_tomador REFERENCES pessoa ON DELETE SET NULL,
  regra_pagante varchar(250),
  pagante_tomador_id char(36) CONSTRAINT fk_regra_nota_fiscal_pagante_tomador REFERENCES pessoa ON DELETE SET NULL,
  cadastrado_em timestamp,
  cadastrado_por varchar(36),
  atualizado_em varchar(26) NOT NULL DEFAULT zinvo_carimbo(),
  CONSTRAINT "UNQ_REGRA_NOTA_FISCAL" UNIQUE NULLS NOT DISTINCT (existe_representante, produto_id, pagante_id, fornecedor_id,
                                                                 representante_id)
);

-- Who registered a rule and when is the server's, whatever the client sends.
CREATE OR REPLACE FUNCTION regra_nota_fiscal_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.cadastrado_por := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.cadastrado_por);
    NEW.cadastrado_em := date_trunc('second', localtimestamp);
  ELSE
    NEW.cadastrado_por := OLD.cadastrado_por;
    NEW.cadastrado_em := OLD.cadastrado_em;
  END IF;
  NEW.atualizado_em := zinvo_carimbo();
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS regra_nota_fiscal_antes_gravar ON regra_nota_fiscal;
CREATE TRIGGER regra_nota_fiscal_antes_gravar BEFORE INSERT OR UPDATE ON regra_nota_fiscal
  FOR EACH ROW EXECUTE FUNCTION regra_nota_fiscal_antes_gravar();
