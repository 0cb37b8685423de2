-- Tags of persons, salespeople and stored payment cards: roles and details of a person, removed
-- with it.
CREATE TABLE IF NOT EXISTS marcador (
  marcador_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(36) NOT NULL,
  CONSTRAINT "UNQ_MARCADOR_NOME" UNIQUE (nome)
);

-- A removed tag leaves every person that carried it.
CREATE TABLE IF NOT EXISTS pessoa_por_marcador (
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  marcador_id char(36) NOT NULL REFERENCES marcador (marcador_id) ON UPDATE CASCADE ON DELETE CASCADE,
  CONSTRAINT pessoa_por_marcador_pkey PRIMARY KEY (pessoa_id, marcador_id)
);
CREATE INDEX IF NOT EXISTS pessoa_por_marcador_marcador ON pessoa_por_marcador (marcador_id);

-- The salesperson shares the person's id.
CREATE TABLE IF NOT EXISTS vendedor (
  vendedor_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  ativo boolean NOT NULL DEFAULT true,
  cadastrado_em timestamp NOT NULL DEFAULT date_trunc('second', localtimestamp),
  cadastrado_por char(36) DEFAULT nullif(current_setting('zinvo.usuario_id', true), ''),
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp,
  CONSTRAINT "UNQ_PK_VENDEDOR" PRIMARY KEY (vendedor_id)
);

-- Who registered it and when are kept as the person's are.
CREATE OR REPLACE TRIGGER vendedor_antes_gravar BEFORE INSERT OR UPDATE ON vendedor
  FOR EACH ROW EXECUTE FUNCTION pessoa_antes_gravar();

-- The person's own salesperson is a registered salesperson.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_pessoa_vendedor'
                   AND connamespace = current_schema()::regnamespace) THEN
    ALTER TABLE pessoa ADD CONSTRAINT fk_pessoa_vendedor FOREIGN KEY (vendedor_id) REFERENCES vendedor (vendedor_id)
      ON UPDATE CASCADE ON DELETE SET NULL NOT VALID;
  END IF;
END $$;

-- Card numbers are kept encrypted (pgcrypto, ASCII-armoured) under the server's card key, which
-- each request sets as zinvo.chave_cartao; the provider reads them back in the clear for the
-- client only. Values stored before the encryption read as they are. A security code is never
-- kept (card-industry rule): it is typed for the print that needs it.
CREATE TABLE IF NOT EXISTS cartao_credito (
  id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(30) NOT NULL,
  numero text NOT NULL,
  validade date NOT NULL,
  operadora varchar(20) NOT NULL,
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  cartao_passagem varchar(10)
);
CREATE INDEX IF NOT EXISTS cartao_credito_pessoa ON cartao_credito (pessoa_id);

CREATE OR REPLACE FUNCTION cartao_chave() RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  chave text := current_setting('zinvo.chave_cartao', true);
BEGIN
  IF chave IS NULL OR length(chave) < 32 THEN
    RAISE EXCEPTION 'A chave dos cartões não está configurada no servidor.';
  END IF;
  RETURN chave;
END $$;

CREATE OR REPLACE FUNCTION cartao_decifrar(valor text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN valor IS NULL OR valor NOT LIKE '-----BEGIN PGP MESSAGE-----%' THEN valor
              ELSE pgp_sym_decrypt(dearmor(valor), cartao_chave()) END
$$;

CREATE OR REPLACE FUNCTION cartao_credito_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' OR NEW.numero IS DISTINCT FROM OLD.numero THEN
    NEW.numero := armor(pgp_sym_encrypt(NEW.numero, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER cartao_credito_cifrar BEFORE INSERT OR UPDATE ON cartao_credito
  FOR EACH ROW EXECUTE FUNCTION cartao_credito_cifrar();

-- Demo tags.
INSERT INTO marcador (marcador_id, nome) VALUES
  (md5('marcador-vip')::uuid::text, 'Cliente VIP'),
  (md5('marcador-corporativo')::uuid::text, 'Corporativo'),
  (md5('marcador-lua-de-mel')::uuid::text, 'Lua de mel'),
  (md5('marcador-newsletter')::uuid::text, 'Newsletter')
ON CONFLICT DO NOTHING;
