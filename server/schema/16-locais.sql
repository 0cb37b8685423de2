-- Countries, states and cities. Addresses and birth places name a city; a city belongs to a
-- country and, in Brazil, to a state. Cities are a reference table kept in the clients' local
-- cache: "atualizado_em" moves forward with every change (cache_referencia_atualizado, 06-cache).
CREATE TABLE IF NOT EXISTS pais (
  pais_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(30) NOT NULL,
  sigla_2 varchar(2),
  sigla_3 varchar(3),
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);

CREATE TABLE IF NOT EXISTS estado (
  estado_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pais_id char(36) NOT NULL REFERENCES pais (pais_id) ON UPDATE CASCADE,
  sigla char(2) NOT NULL,
  nome varchar(30) NOT NULL,
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3)
);
CREATE INDEX IF NOT EXISTS estado_pais ON estado (pais_id);

CREATE TABLE IF NOT EXISTS cidade (
  cidade_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(50) NOT NULL,
  estado_id char(36) REFERENCES estado (estado_id) ON UPDATE CASCADE,
  pais_id char(36) NOT NULL REFERENCES pais (pais_id) ON UPDATE CASCADE,
  codigo_sisbacen integer,
  codigo_ibge char(7),
  codigo_siafi char(6),
  codigo_setec varchar(6),
  atualizado_em timestamp(3) NOT NULL DEFAULT clock_timestamp()::timestamp(3),
  -- Foreign cities have no state: the country tells two of them apart.
  CONSTRAINT "UNQ_CIDADE_NOME_ESTADO_ID" UNIQUE NULLS NOT DISTINCT (nome, estado_id, pais_id)
);
CREATE INDEX IF NOT EXISTS cidade_estado ON cidade (estado_id);
CREATE INDEX IF NOT EXISTS cidade_atualizado_em ON cidade (atualizado_em);

CREATE OR REPLACE TRIGGER pais_atualizado BEFORE INSERT OR UPDATE ON pais
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();
CREATE OR REPLACE TRIGGER estado_atualizado BEFORE INSERT OR UPDATE ON estado
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();
CREATE OR REPLACE TRIGGER cidade_atualizado BEFORE INSERT OR UPDATE ON cidade
  FOR EACH ROW EXECUTE FUNCTION cache_referencia_atualizado();

-- A person's city and birth place are registered cities: merging two cities moves them. Rows
-- written before the register existed are left as they are (NOT VALID).
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_pessoa_cidade'
                   AND connamespace = current_schema()::regnamespace) THEN
    ALTER TABLE pessoa ADD CONSTRAINT fk_pessoa_cidade FOREIGN KEY (cidade_id) REFERENCES cidade (cidade_id) ON UPDATE CASCADE NOT VALID;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_pessoa_local_nascimento'
                   AND connamespace = current_schema()::regnamespace) THEN
    ALTER TABLE pessoa ADD CONSTRAINT fk_pessoa_local_nascimento FOREIGN KEY (local_nascimento) REFERENCES cidade (cidade_id) ON UPDATE CASCADE NOT VALID;
  END IF;
END $$;

-- Brazil keeps a fixed id everywhere; its states and their capitals, with the IBGE codes.
INSERT INTO pais (pais_id, nome, sigla_2, sigla_3) VALUES
  ('279a5150-ce40-4bf4-bfca-fc7c48b1c992', 'Brasil', 'BR', 'BRA'),
  (md5('pais-US')::uuid::text, 'Estados Unidos', 'US', 'USA'),
  (md5('pais-AR')::uuid::text, 'Argentina', 'AR', 'ARG'),
  (md5('pais-PT')::uuid::text, 'Portugal', 'PT', 'PRT'),
  (md5('pais-FR')::uuid::text, 'França', 'FR', 'FRA')
ON CONFLICT (pais_id) DO NOTHING;

INSERT INTO estado (estado_id, pais_id, sigla, nome)
SELECT md5('estado-BR-' || e.sigla)::uuid::text, '279a5150-ce40-4bf4-bfca-fc7c48b1c992', e.sigla, e.nome
  FROM (VALUES ('AC', 'Acre'), ('AL', 'Alagoas'), ('AP', 'Amapá'), ('AM', 'Amazonas'), ('BA', 'Bahia'),
               ('CE', 'Ceará'), ('DF', 'Distrito Federal'), ('ES', 'Espírito Santo'), ('GO', 'Goiás'),
               ('MA', 'Maranhão'), ('MT', 'Mato Grosso'), ('MS', 'Mato Grosso do Sul'), ('MG', 'Minas Gerais'),
               ('PA', 'Pará'), ('PB', 'Paraíba'), ('PR', 'Paraná'), ('PE', 'Pernambuco'), ('PI', 'Piauí'),
               ('RJ', 'Rio de Janeiro'), ('RN', 'Rio Grande do Norte'), ('RS', 'Rio Grande do Sul'),
               ('RO', 'Rondônia'), ('RR', 'Roraima'), ('SC', 'Santa Catarina'), ('SP', 'São Paulo'),
               ('SE', 'Sergipe'), ('TO', 'Tocantins')) AS e (sigla, nome)
ON CONFLICT (estado_id) DO NOTHING;

INSERT INTO estado (estado_id, pais_id, sigla, nome) VALUES
  (md5('estado-US-FL')::uuid::text, md5('pais-US')::uuid::text, 'FL', 'Flórida'),
  (md5('estado-US-NY')::uuid::text, md5('pais-US')::uuid::text, 'NY', 'Nova York')
ON CONFLICT (estado_id) DO NOTHING;

INSERT INTO cidade (cidade_id, nome, estado_id, pais_id, codigo_ibge)
SELECT md5('cidade-BR-' || c.codigo_ibge)::uuid::text, c.nome, md5('estado-BR-' || c.uf)::uuid::text,
       '279a5150-ce40-4bf4-bfca-fc7c48b1c992', c.codigo_ibge
  FROM (VALUES ('Rio Branco', 'AC', '1200401'), ('Maceió', 'AL', '2704302'), ('Macapá', 'AP', '1600303'),
               ('Manaus', 'AM', '1302603'), ('Salvador', 'BA', '2927408'), ('Fortaleza', 'CE', '2304400'),
               ('Brasília', 'DF', '5300108'), ('Vitória', 'ES', '3205309'), ('Goiânia', 'GO', '5208707'),
               ('São Luís', 'MA', '2111300'), ('Cuiabá', 'MT', '5103403'), ('Campo Grande', 'MS', '5002704'),
               ('Belo Horizonte', 'MG', '3106200'), ('Belém', 'PA', '1501402'), ('João Pessoa', 'PB', '2507507'),
               ('Curitiba', 'PR', '4106902'), ('Recife', 'PE', '2611606'), ('Teresina', 'PI', '2211001'),
               ('Rio de Janeiro', 'RJ', '3304557'), ('Natal', 'RN', '2408102'), ('Porto Alegre', 'RS', '4314902'),
               ('Porto Velho', 'RO', '1100205'), ('Boa Vista', 'RR', '1400100'), ('Florianópolis', 'SC', '4205407'),
               ('São Paulo', 'SP', '3550308'), ('Aracaju', 'SE', '2800308'), ('Palmas', 'TO', '1721000'))
       AS c (nome, uf, codigo_ibge)
ON CONFLICT DO NOTHING;

INSERT INTO cidade (cidade_id, nome, estado_id, pais_id) VALUES
  (md5('cidade-US-Miami')::uuid::text, 'Miami', md5('estado-US-FL')::uuid::text, md5('pais-US')::uuid::text),
  (md5('cidade-US-Orlando')::uuid::text, 'Orlando', md5('estado-US-FL')::uuid::text, md5('pais-US')::uuid::text),
  (md5('cidade-US-NovaYork')::uuid::text, 'Nova York', md5('estado-US-NY')::uuid::text, md5('pais-US')::uuid::text),
  (md5('cidade-AR-BuenosAires')::uuid::text, 'Buenos Aires', NULL, md5('pais-AR')::uuid::text),
  (md5('cidade-PT-Lisboa')::uuid::text, 'Lisboa', NULL, md5('pais-PT')::uuid::text),
  (md5('cidade-FR-Paris')::uuid::text, 'Paris', NULL, md5('pais-FR')::uuid::text)
ON CONFLICT DO NOTHING;
