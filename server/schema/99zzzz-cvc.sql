-- The CVC franchise: its movement types, the statement files already imported (by name, once),
-- the person that stands for CVC and its two system products.
CREATE TABLE IF NOT EXISTS cvc_tipo_movimento (
  cvc_tipo_movimento_id integer PRIMARY KEY,
  descricao varchar(50) NOT NULL
);

CREATE TABLE IF NOT EXISTS cvc_arquivo (
  cvc_arquivo varchar(50) PRIMARY KEY
);

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo) VALUES
  ('00aa557c-87a5-4b76-ba6a-36db40252006', 'CVC', 'CVC', 'J')
ON CONFLICT DO NOTHING;

INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo) VALUES
  ('580df238-2838-44ae-8e32-895c3ef8d33e', 'Produto CVC', 'CV', '0', '1', true),
  ('0416c664-ff81-4ba0-b94c-21816b5a2803', 'Produto CVC - Aéreo', 'CV', '0', '1', true)
ON CONFLICT DO NOTHING;
-- CVC supplies both, as the statement import registers its products.
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id)
SELECT md5('fornecimento-cvc-' || p.id)::uuid::text, p.id, '00aa557c-87a5-4b76-ba6a-36db40252006'
FROM produto p WHERE p.id IN ('580df238-2838-44ae-8e32-895c3ef8d33e', '0416c664-ff81-4ba0-b94c-21816b5a2803')
ON CONFLICT DO NOTHING;

-- The agency's CVC statement: one row per movement of a receipt. Rows are never deleted, only
-- marked; "conferido" is the closing mark of the master franchise.
CREATE TABLE IF NOT EXISTS cvc_extrato (
  cvc_extrato_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  empresa_id varchar(36) NOT NULL CONSTRAINT fk_cvc_extrato_empresa REFERENCES empresa,
  numero_recibo varchar(20),
  data_movimentacao date NOT NULL,
  data_venda timestamp,
  data_cancelamento timestamp,
  contratante_id char(36) CONSTRAINT fk_cvc_extrato_contratante REFERENCES pessoa,
  tipo_movimento_id integer NOT NULL,
  tipo_venda_id integer,
  vendedor_id char(36) CONSTRAINT fk_cvc_extrato_vendedor REFERENCES pessoa,
  intermediario_id char(36) CONSTRAINT fk_cvc_extrato_intermediario REFERENCES pessoa,
  total_lancamentos numeric(19,4) NOT NULL DEFAULT 0,
  total_taxas numeric(19,4) NOT NULL DEFAULT 0,
  total_descontos numeric(19,4) NOT NULL DEFAULT 0,
  total_abatimentos numeric(19,4) NOT NULL DEFAULT 0,
  comissao_calculada numeric(19,4) NOT NULL DEFAULT 0,
  comissao_retida numeric(19,4) NOT NULL DEFAULT 0,
  comissao_intermediario numeric(19,4) NOT NULL DEFAULT 0,
  deposito numeric(19,4) NOT NULL DEFAULT 0,
  opfax numeric(19,4) NOT NULL DEFAULT 0,
  saldo_opfax numeric(19,4) NOT NULL DEFAULT 0,
  saldo numeric(19,4) NOT NULL DEFAULT 0,
  codigo_extrato varchar(20),
  venda_id varchar(36),
  data_embarque date,
  data_retorno date,
  produto varchar(100),
  excluido char(1) NOT NULL DEFAULT '0' CONSTRAINT cvc_extrato_chk_excluido CHECK (excluido IN ('0', '1')),
  vendas_produtos_id varchar(36),
  importado char(1) NOT NULL DEFAULT '0' CONSTRAINT cvc_extrato_chk_importado CHECK (importado IN ('0', '1')),
  editado char(1) NOT NULL DEFAULT '0' CONSTRAINT cvc_extrato_chk_editado CHECK (editado IN ('0', '1')),
  nota_fiscal_id varchar(36),
  cadastrado_por varchar(36),
  cadastrado_em timestamp DEFAULT now(),
  nome_pacote varchar(50),
  conferido char(1) NOT NULL DEFAULT '0' CONSTRAINT cvc_extrato_chk_conferido CHECK (conferido IN ('0', '1')),
  fts_document tsvector GENERATED ALWAYS AS (to_tsvector('public.pt',
    coalesce(numero_recibo, '') || ' ' || coalesce(produto, '') || ' ' || coalesce(codigo_extrato, ''))) STORED
);
CREATE INDEX IF NOT EXISTS cvc_extrato_fts ON cvc_extrato USING gin (fts_document);
CREATE INDEX IF NOT EXISTS cvc_extrato_recibo ON cvc_extrato (empresa_id, numero_recibo);

-- A user's change of a statement row, outside the links and the marks the import and the sale
-- screens keep, needs the right to edit rows: of imported rows when the row came from a file.
CREATE OR REPLACE FUNCTION cvc_extrato_verificar_direitos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF (to_jsonb(NEW) - ARRAY['excluido', 'venda_id', 'saldo_opfax', 'vendas_produtos_id', 'nota_fiscal_id', 'editado',
                            'conferido', 'fts_document'])
     IS DISTINCT FROM
     (to_jsonb(OLD) - ARRAY['excluido', 'venda_id', 'saldo_opfax', 'vendas_produtos_id', 'nota_fiscal_id', 'editado',
                            'conferido', 'fts_document']) THEN
    IF OLD.importado = '1' THEN
      PERFORM exigir_direito('af6e3795-ab16-49d2-a7f4-79a57b11bfb5', OLD.empresa_id,
                             'Você não tem permissão para editar registros de Extrato importados da CVC.');
    ELSE
      PERFORM exigir_direito('a6afa03f-681b-4e0a-9fbe-ac510b6d55bf', OLD.empresa_id,
                             'Você não tem permissão para editar registros de Extrato.');
    END IF;
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS cvc_extrato_verificar_direitos ON cvc_extrato;
CREATE TRIGGER cvc_extrato_verificar_direitos BEFORE UPDATE ON cvc_extrato
  FOR EACH ROW EXECUTE FUNCTION cvc_extrato_verificar_direitos();
