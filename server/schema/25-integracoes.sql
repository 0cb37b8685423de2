-- The integration configurations of the agency: which integration each one configures, its
-- person and company (none: every company), whether it is active and its extra fields (a JSON
-- object, kept encrypted under the server's key since it may hold passwords and tokens).
ALTER TABLE integracao ADD COLUMN IF NOT EXISTS integracao_fornecedor_id char(36);
ALTER TABLE integracao ADD COLUMN IF NOT EXISTS pessoa_id char(36);
ALTER TABLE integracao ADD COLUMN IF NOT EXISTS ativa char(1) NOT NULL DEFAULT '1';
ALTER TABLE integracao ADD COLUMN IF NOT EXISTS empresa_id char(36);
ALTER TABLE integracao ADD COLUMN IF NOT EXISTS dados_adicionais text;
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'UNQ_INTEGRACAO_DESCRICAO'
                    AND conrelid = 'integracao'::regclass) THEN
    ALTER TABLE integracao ADD CONSTRAINT "UNQ_INTEGRACAO_DESCRICAO" UNIQUE (nome);
  END IF;
END $$;

CREATE OR REPLACE FUNCTION integracao_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.dados_adicionais IS NOT NULL AND NEW.dados_adicionais NOT LIKE '-----BEGIN PGP MESSAGE-----%'
     AND (TG_OP = 'INSERT' OR NEW.dados_adicionais IS DISTINCT FROM OLD.dados_adicionais) THEN
    NEW.dados_adicionais := armor(pgp_sym_encrypt(NEW.dados_adicionais, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER integracao_cifrar BEFORE INSERT OR UPDATE ON integracao
  FOR EACH ROW EXECUTE FUNCTION integracao_cifrar();

-- The sales the web API gathered from outside systems for a configuration, as the web API of
-- the local server serves them in test mode: the found-sale columns, the whole sale (payload,
-- the object of "data"), the sale it became and the hash of the XML file that brought it.
CREATE TABLE IF NOT EXISTS venda_importada (
  venda_importada_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  integracao_id char(36) NOT NULL REFERENCES integracao (integracao_id) ON UPDATE CASCADE ON DELETE CASCADE,
  data date NOT NULL,
  documento varchar(60),
  passageiro varchar(100),
  sale_id varchar(36),
  payload jsonb NOT NULL DEFAULT '{}'::jsonb,
  arquivo_sha256 char(64)
);
CREATE INDEX IF NOT EXISTS venda_importada_integracao ON venda_importada (integracao_id, data);
