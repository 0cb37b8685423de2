-- System users and the agency's companies as persons.
--
-- A system user is a person that may log in: usuario_id is the person's id. The password is
-- hashed here (bcrypt) whatever the client sends, and a row written without one keeps its hash;
-- the providers never read it back. Every change is copied into the server's login directory
-- (zinvo_server.usuario), which the logins of the application server and the web API read, so
-- a user made or switched off here logs in, or no longer does, at once.
CREATE TABLE IF NOT EXISTS usuario (
  usuario_id char(36) PRIMARY KEY REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  login varchar(50) NOT NULL,
  senha text NOT NULL,
  ativo char(1) NOT NULL DEFAULT '0' CONSTRAINT usuario_chk_ativo CHECK (ativo IN ('0', '1')),
  cadastrado_em timestamp NOT NULL DEFAULT date_trunc('second', localtimestamp)
);
-- Logins are told apart without regard to letter case, as the login does.
CREATE UNIQUE INDEX IF NOT EXISTS "UNQ_USUARIO_LOGIN" ON usuario (lower(login));

CREATE OR REPLACE FUNCTION usuario_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.login := btrim(NEW.login);
  IF TG_OP = 'UPDATE' AND (NEW.senha IS NULL OR NEW.senha = '' OR NEW.senha = OLD.senha) THEN
    NEW.senha := OLD.senha;
  ELSIF NEW.senha IS NULL OR btrim(NEW.senha) = '' THEN
    RAISE EXCEPTION 'Senha é obrigatória.' USING ERRCODE = 'not_null_violation';
  ELSE
    NEW.senha := public.crypt(NEW.senha, public.gen_salt('bf', 11));
  END IF;
  IF TG_OP = 'UPDATE' THEN
    NEW.cadastrado_em := OLD.cadastrado_em;
  ELSE
    NEW.cadastrado_em := date_trunc('second', localtimestamp);
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER usuario_antes_gravar BEFORE INSERT OR UPDATE ON usuario
  FOR EACH ROW EXECUTE FUNCTION usuario_antes_gravar();

-- The copy into the login directory runs as the schema's owner; it touches only rows of this
-- table's own schema, and a login taken by a user of another customer is refused as a taken one.
CREATE OR REPLACE FUNCTION usuario_diretorio() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    DELETE FROM zinvo_server.usuario WHERE usuario_id = OLD.usuario_id AND esquema = TG_TABLE_SCHEMA;
    RETURN OLD;
  END IF;
  IF EXISTS (SELECT 1 FROM zinvo_server.usuario d WHERE d.login = lower(NEW.login)
               AND (d.usuario_id <> NEW.usuario_id OR d.esquema <> TG_TABLE_SCHEMA)) THEN
    RAISE EXCEPTION 'duplicate key value violates unique constraint "UNQ_USUARIO_LOGIN"'
      USING ERRCODE = 'unique_violation', CONSTRAINT = 'UNQ_USUARIO_LOGIN';
  END IF;
  UPDATE zinvo_server.usuario SET login = lower(NEW.login), senha_hash = NEW.senha, ativo = (NEW.ativo = '1')
   WHERE usuario_id = NEW.usuario_id AND esquema = TG_TABLE_SCHEMA;
  IF NOT FOUND THEN
    INSERT INTO zinvo_server.usuario (login, senha_hash, esquema, usuario_id, acesso_total, ativo)
    VALUES (lower(NEW.login), NEW.senha, TG_TABLE_SCHEMA, NEW.usuario_id, false, NEW.ativo = '1');
  END IF;
  RETURN NEW;
END $$;
REVOKE ALL ON FUNCTION usuario_diretorio() FROM PUBLIC;
CREATE OR REPLACE TRIGGER usuario_diretorio AFTER INSERT OR UPDATE OR DELETE ON usuario
  FOR EACH ROW EXECUTE FUNCTION usuario_diretorio();

-- Users provisioned before this table get their row, with the hash they have.
ALTER TABLE usuario DISABLE TRIGGER usuario_antes_gravar;
INSERT INTO usuario (usuario_id, login, senha, ativo)
SELECT d.usuario_id, d.login, d.senha_hash, CASE WHEN d.ativo THEN '1' ELSE '0' END
  FROM zinvo_server.usuario d JOIN pessoa p ON p.pessoa_id = d.usuario_id
 WHERE d.esquema = current_schema()
ON CONFLICT DO NOTHING;
ALTER TABLE usuario ENABLE TRIGGER usuario_antes_gravar;

-- A company of the system is a person: its id is the person's, and the person names it.
-- (a CNPJ another person holds already is left off the company's person).
INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cnpj, empresa_id)
SELECT e.empresa_id, e.nome, e.nome, 'J',
       CASE WHEN EXISTS (SELECT 1 FROM pessoa o WHERE o.cnpj = e.cnpj) THEN NULL ELSE e.cnpj END, e.empresa_id
  FROM empresa e
ON CONFLICT (pessoa_id) DO NOTHING;
UPDATE pessoa p SET empresa_id = p.pessoa_id FROM empresa e WHERE e.empresa_id = p.pessoa_id AND p.empresa_id IS NULL;

-- A person's picture (a company's logo on printed headers).
CREATE TABLE IF NOT EXISTS pessoa_imagem (
  pessoa_id char(36) PRIMARY KEY REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  imagem bytea
);

-- A person's contacts: other persons (CONTATO_ID) with their role at it.
CREATE TABLE IF NOT EXISTS pessoa_contato (
  pessoa_contato_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  contato_id char(36) REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  nome varchar(50),
  funcao varchar(50),
  contato char(1) NOT NULL DEFAULT '1' CHECK (contato IN ('0', '1'))
);
CREATE INDEX IF NOT EXISTS pessoa_contato_pessoa ON pessoa_contato (pessoa_id);

-- The demonstration's companies carry their logos (printed headers).
INSERT INTO pessoa_imagem (pessoa_id, imagem)
SELECT v.id, decode(v.logo, 'base64') FROM (VALUES
  ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAUElEQVR42mMQsamgKWIYtWDUAvpY8GGfBi5EBQvwmE6MHQyUGE2MNQNnAUmm47GDgVqm47Jj1IJRC0YtGLCcPCwKO3rUB3Sq0UZbFaMWEEIAxz5h66Tvlf0AAAAASUVORK5CYII='),
  ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAASklEQVR42u3WsQ0AIAgFUSa2dvZfOYFBiBBj7kL/KkSzOWoHAKAH0L4LgLzygCK9ByheAFA2AACAc6B8k7947DruQdNF41cB4M0CWvED44cYN0EAAAAASUVORK5CYII=')) AS v (id, logo)
 WHERE EXISTS (SELECT 1 FROM pessoa p WHERE p.pessoa_id = v.id)
ON CONFLICT DO NOTHING;

-- The logins a user holds in outside integrations. Their passwords are kept encrypted under the
-- server's key (as stored cards are); only the user's own logins are read back in the clear.
CREATE TABLE IF NOT EXISTS integracao (
  integracao_id char(36) PRIMARY KEY,
  nome varchar(100) NOT NULL
);
CREATE TABLE IF NOT EXISTS usuario_integracao (
  usuario_integracao_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  integracao_id char(36) NOT NULL,
  usuario_id char(36) NOT NULL REFERENCES usuario (usuario_id) ON UPDATE CASCADE ON DELETE CASCADE,
  login varchar(100) NOT NULL,
  senha text NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS usuario_integracao_unica ON usuario_integracao (usuario_id, integracao_id);

CREATE OR REPLACE FUNCTION usuario_integracao_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' AND (NEW.senha IS NULL OR NEW.senha = '' OR NEW.senha = OLD.senha) THEN
    NEW.senha := OLD.senha;
  ELSIF NEW.senha IS NULL OR NEW.senha = '' THEN
    -- Integrations that log in with the login alone keep no password.
    NEW.senha := '';
  ELSE
    NEW.senha := armor(pgp_sym_encrypt(NEW.senha, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER usuario_integracao_cifrar BEFORE INSERT OR UPDATE ON usuario_integracao
  FOR EACH ROW EXECUTE FUNCTION usuario_integracao_cifrar();

-- A new company takes over the settings of the company it names (the company register's
-- after-insert statement binds both ids); settings it has already are kept.
CREATE OR REPLACE FUNCTION empresa_copiar_configuracoes(p_nova text, p_origem text) RETURNS void LANGUAGE sql AS $$
  INSERT INTO param (nome, empresa_id, usuario_id, valor, dados)
  SELECT c.nome, p_nova, c.usuario_id, c.valor, c.dados FROM param c
   WHERE c.empresa_id = p_origem AND p_nova IS DISTINCT FROM p_origem
     AND EXISTS (SELECT 1 FROM empresa e WHERE e.empresa_id = p_origem)
  ON CONFLICT DO NOTHING;
$$;
