-- Registers the product lines of a sale draw on: airports, ships, tour packages and cabins (names
-- typed into a sale are registered on the fly, so the name is the key), and the commissioned roles
-- with the persons they are paid on, the people in them and their monthly goals. Airports,
-- packages and cabins live in the clients' local cache: "atualizado_em" moves with every change
-- (cache_referencia_atualizado, 06-cache).
CREATE TABLE IF NOT EXISTS aeroporto (
  codigo_iata char(3) NOT NULL CONSTRAINT "UNQ_PK_AEROPORTO" PRIMARY KEY,
  codigo_icao char(4),
  nome varchar(100),
  localizacao varchar(100),
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);

CREATE TABLE IF NOT EXISTS navio (
  nome varchar(30) NOT NULL CONSTRAINT "UNQ_PK_NAVIO" PRIMARY KEY
);

CREATE TABLE IF NOT EXISTS pacote (
  nome varchar(50) NOT NULL CONSTRAINT "UNQ_PK_PACOTE" PRIMARY KEY,
  servicos_inclusos text,
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);

CREATE TABLE IF NOT EXISTS cabine (
  nome varchar(30) NOT NULL CONSTRAINT "UNQ_PK_CABINE" PRIMARY KEY,
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);

CREATE OR REPLACE TRIGGER aeroporto_atualizado BEFORE INSERT OR UPDATE ON aeroporto
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();
CREATE OR REPLACE TRIGGER pacote_atualizado BEFORE INSERT OR UPDATE ON pacote
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();
CREATE OR REPLACE TRIGGER cabine_atualizado BEFORE INSERT OR UPDATE ON cabine
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();

INSERT INTO aeroporto (codigo_iata, codigo_icao, nome, localizacao) VALUES
  ('GRU', 'SBGR', 'Aeroporto Internacional de Guarulhos', 'Guarulhos, SP, Brasil'),
  ('CGH', 'SBSP', 'Aeroporto de Congonhas', 'São Paulo, SP, Brasil'),
  ('GIG', 'SBGL', 'Aeroporto Internacional do Galeão', 'Rio de Janeiro, RJ, Brasil'),
  ('SDU', 'SBRJ', 'Aeroporto Santos Dumont', 'Rio de Janeiro, RJ, Brasil'),
  ('BSB', 'SBBR', 'Aeroporto Internacional de Brasília', 'Brasília, DF, Brasil'),
  ('SSA', 'SBSV', 'Aeroporto Internacional de Salvador', 'Salvador, BA, Brasil'),
  ('REC', 'SBRF', 'Aeroporto Internacional do Recife', 'Recife, PE, Brasil'),
  ('FLN', 'SBFL', 'Aeroporto Internacional de Florianópolis', 'Florianópolis, SC, Brasil'),
  ('MIA', 'KMIA', 'Miami International Airport', 'Miami, FL, Estados Unidos'),
  ('MCO', 'KMCO', 'Orlando International Airport', 'Orlando, FL, Estados Unidos'),
  ('LIS', 'LPPT', 'Aeroporto Humberto Delgado', 'Lisboa, Portugal'),
  ('CDG', 'LFPG', 'Aéroport Paris-Charles de Gaulle', 'Paris, França'),
  ('EZE', 'SAEZ', 'Aeropuerto Internacional Ministro Pistarini', 'Buenos Aires, Argentina')
ON CONFLICT DO NOTHING;

INSERT INTO navio (nome) VALUES ('Costa Serena'), ('Grand Celebration'), ('Sovereign'), ('Splendida')
ON CONFLICT DO NOTHING;

INSERT INTO pacote (nome, servicos_inclusos) VALUES
  ('Nordeste Encantado', 'Aéreo, traslados, 7 noites com café da manhã e passeio de barco.'),
  ('Europa Clássica', 'Aéreo, 12 noites em hotéis 4 estrelas, ônibus entre cidades e guia em português.'),
  ('Orlando Parques', 'Aéreo, 8 noites, carro alugado e ingressos de 4 parques.')
ON CONFLICT DO NOTHING;

INSERT INTO cabine (nome) VALUES ('Interna'), ('Externa'), ('Varanda'), ('Suíte')
ON CONFLICT DO NOTHING;

-- Roles commissioned on sales. The salesperson and the intermediary are the system's own: the
-- sale refers to them by id, so no one changes or removes them, and no client makes a role of its
-- own a system or a salesperson one. "ValidationError: " marks the message as one the client shows as it is.
CREATE TABLE IF NOT EXISTS funcao_pessoa (
  funcao_pessoa_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(30) NOT NULL,
  vendedor char(1) NOT NULL DEFAULT '0' CONSTRAINT funcao_pessoa_chk_vendedor CHECK (vendedor IN ('0', '1')),
  intermediario char(1) NOT NULL DEFAULT '0' CONSTRAINT funcao_pessoa_chk_intermediario CHECK (intermediario IN ('0', '1')),
  sistema char(1) NOT NULL DEFAULT '0' CONSTRAINT funcao_pessoa_chk_sistema CHECK (sistema IN ('0', '1'))
);

-- The persons or companies on whose sales a role is commissioned: pessoa_id is a salesperson's
-- person, or a company's id when empresa is '1' (the calculation matches it against the sale's
-- company), so it refers to neither table.
CREATE TABLE IF NOT EXISTS funcao_pessoa_sobre (
  funcao_pessoa_sobre_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  funcao_pessoa_id char(36) NOT NULL REFERENCES funcao_pessoa ON UPDATE CASCADE ON DELETE CASCADE,
  pessoa_id char(36) NOT NULL,
  empresa text
);
ALTER TABLE funcao_pessoa_sobre DROP CONSTRAINT IF EXISTS funcao_pessoa_sobre_pessoa_id_fkey;
CREATE INDEX IF NOT EXISTS funcao_pessoa_sobre_funcao ON funcao_pessoa_sobre (funcao_pessoa_id);

-- The people in a role and the commission plan each follows from a start date.
CREATE TABLE IF NOT EXISTS funcao_pessoa_pessoa (
  funcao_pessoa_pessoa_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  funcao_pessoa_id char(36) NOT NULL REFERENCES funcao_pessoa ON UPDATE CASCADE ON DELETE CASCADE,
  plano_comissao_id char(36),
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE,
  data_inicio date,
  nao_comissionado char(1) NOT NULL DEFAULT '0' CONSTRAINT funcao_pessoa_pessoa_chk_nao_comissionado CHECK (nao_comissionado IN ('0', '1')),
  CONSTRAINT "UNQ_FUNCAO_PESSOA_PESSOA_FUNCAO" UNIQUE (funcao_pessoa_id, pessoa_id)
);
CREATE INDEX IF NOT EXISTS funcao_pessoa_pessoa_pessoa ON funcao_pessoa_pessoa (pessoa_id);

-- A person's monthly goals in a role, one row per year.
CREATE TABLE IF NOT EXISTS meta (
  meta_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  funcao_pessoa_pessoa_id char(36) NOT NULL REFERENCES funcao_pessoa_pessoa ON UPDATE CASCADE ON DELETE CASCADE,
  ano integer NOT NULL,
  mes_01 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_01 >= 0),
  mes_02 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_02 >= 0),
  mes_03 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_03 >= 0),
  mes_04 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_04 >= 0),
  mes_05 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_05 >= 0),
  mes_06 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_06 >= 0),
  mes_07 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_07 >= 0),
  mes_08 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_08 >= 0),
  mes_09 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_09 >= 0),
  mes_10 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_10 >= 0),
  mes_11 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_11 >= 0),
  mes_12 numeric(19,4) NOT NULL DEFAULT 0 CHECK (mes_12 >= 0),
  CONSTRAINT "UNQ_META_FUNCAO_PESSOA_ANO" UNIQUE (funcao_pessoa_pessoa_id, ano)
);

CREATE OR REPLACE FUNCTION funcao_pessoa_protege_sistema() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    IF OLD.sistema = '1' THEN
      RAISE EXCEPTION 'ValidationError: Não é possível excluir uma função do sistema!' USING ERRCODE = 'P0001';
    END IF;
    RETURN OLD;
  END IF;
  IF TG_OP = 'UPDATE' AND OLD.sistema = '1' THEN
    RAISE EXCEPTION 'ValidationError: Não é possível editar uma função do sistema.' USING ERRCODE = 'P0001';
  END IF;
  IF (NEW.sistema = '1' OR NEW.vendedor = '1') AND nullif(current_setting('zinvo.usuario_id', true), '') IS NOT NULL THEN
    RAISE EXCEPTION 'ValidationError: Não é possível editar uma função do sistema.' USING ERRCODE = 'P0001';
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS funcao_pessoa_sistema ON funcao_pessoa;
CREATE TRIGGER funcao_pessoa_sistema BEFORE INSERT OR UPDATE OR DELETE ON funcao_pessoa
  FOR EACH ROW EXECUTE FUNCTION funcao_pessoa_protege_sistema();

INSERT INTO funcao_pessoa (funcao_pessoa_id, descricao, vendedor, intermediario, sistema) VALUES
  ('f453b283-750d-4c5d-a493-a6bf8064090e', 'Vendedor', '1', '0', '1'),
  ('32c878b4-291d-4b4a-9854-47212d172761', 'Intermediário', '0', '1', '1')
ON CONFLICT DO NOTHING;
