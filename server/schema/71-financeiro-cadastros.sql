-- Finance reference data: category groups and categories, currencies with their rate history,
-- payment methods (the system's own ones cannot be changed), cost centres and the card and
-- cheque data of a finance entry.
CREATE TABLE IF NOT EXISTS grupo_categoria_financeiro (
  grupo_categoria_financeiro_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(50) NOT NULL,
  tipo char(1) NOT NULL CONSTRAINT grupo_categoria_chk_tipo CHECK (tipo IN ('R', 'D'))
);

CREATE TABLE IF NOT EXISTS categoria_financeiro (
  categoria_financeiro_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(50) NOT NULL,
  grupo_categoria_financeiro_id varchar(36) NOT NULL
    CONSTRAINT fk_categoria_grupo REFERENCES grupo_categoria_financeiro,
  repasse char(1) NOT NULL DEFAULT '0' CONSTRAINT categoria_chk_repasse CHECK (repasse IN ('0', '1'))
);
CREATE INDEX IF NOT EXISTS ix_categoria_financeiro_grupo ON categoria_financeiro (grupo_categoria_financeiro_id);

-- Rates are exact decimals: the amount of national currency one unit buys.
CREATE TABLE IF NOT EXISTS moeda (
  codigo char(3) PRIMARY KEY,
  descricao varchar(100) NOT NULL,
  simbolo varchar(5),
  ativa char(1) NOT NULL DEFAULT '1' CONSTRAINT moeda_chk_ativa CHECK (ativa IN ('0', '1')),
  data_cambio timestamp,
  valor_cambio numeric(18,6)
);

CREATE TABLE IF NOT EXISTS moeda_cambio (
  moeda_cambio_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  moeda char(3) NOT NULL CONSTRAINT fk_moeda_cambio_moeda REFERENCES moeda ON DELETE CASCADE,
  data_cambio timestamp NOT NULL,
  valor numeric(18,6) NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_moeda_cambio_moeda ON moeda_cambio (moeda, data_cambio);

CREATE TABLE IF NOT EXISTS forma_pagamento (
  forma_pagamento_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(30) NOT NULL,
  sistema char(1) NOT NULL DEFAULT '0' CONSTRAINT forma_pagamento_chk_sistema CHECK (sistema IN ('0', '1')),
  uso_interno boolean NOT NULL DEFAULT false
);

-- The finance code compares the system's methods by id: no one changes or removes them, and no
-- client makes a method of its own a system one. "ValidationError: " marks the message as one the
-- client shows as it is.
CREATE OR REPLACE FUNCTION forma_pagamento_protege_sistema() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    IF OLD.sistema = '1' THEN
      RAISE EXCEPTION 'ValidationError: Não é possível Excluir formas de pagamento do tipo sistema.' USING ERRCODE = 'P0001';
    END IF;
    RETURN OLD;
  END IF;
  IF TG_OP = 'UPDATE' AND OLD.sistema = '1' THEN
    RAISE EXCEPTION 'ValidationError: Não é possível Editar formas de pagamento do tipo sistema.' USING ERRCODE = 'P0001';
  END IF;
  IF NEW.sistema = '1' AND nullif(current_setting('zinvo.usuario_id', true), '') IS NOT NULL THEN
    RAISE EXCEPTION 'ValidationError: Não é possível Editar formas de pagamento do tipo sistema.' USING ERRCODE = 'P0001';
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS forma_pagamento_sistema ON forma_pagamento;
CREATE TRIGGER forma_pagamento_sistema BEFORE INSERT OR UPDATE OR DELETE ON forma_pagamento
  FOR EACH ROW EXECUTE FUNCTION forma_pagamento_protege_sistema();

CREATE TABLE IF NOT EXISTS centro_custo (
  centro_custo_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(50) NOT NULL,
  ativo char(1) NOT NULL DEFAULT '1' CONSTRAINT centro_custo_chk_ativo CHECK (ativo IN ('0', '1'))
);

-- The card and cheque data of an entry. The change log and the client's logs mask the card number.
CREATE TABLE IF NOT EXISTS financeiro_dados_pagamento (
  financeiro_dados_pagamento_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  financeiro_id varchar(36) NOT NULL,
  cheque_numero integer,
  banco varchar(3),
  cpf_cnpj varchar(15),
  autorizacao_cartao varchar(30),
  cartao_numero varchar(30),
  cartao_operadora varchar(30),
  cartao_nome varchar(30),
  cartao_validade date,
  cartao_passagem varchar(10),
  cartao_ultimos_digitos varchar(4)
);
CREATE INDEX IF NOT EXISTS ix_financeiro_dados_pagamento_financeiro ON financeiro_dados_pagamento (financeiro_id);

-- The card number is kept encrypted under the server's card key, like the stored cards and the
-- movements' cards; the provider reads it back in the clear for the entry's editor.
ALTER TABLE financeiro_dados_pagamento ALTER COLUMN cartao_numero TYPE text;
CREATE OR REPLACE FUNCTION financeiro_dados_pagamento_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.cartao_numero IS NOT NULL AND NEW.cartao_numero <> ''
     AND NEW.cartao_numero NOT LIKE '-----BEGIN PGP MESSAGE-----%'
     AND (TG_OP = 'INSERT' OR NEW.cartao_numero IS DISTINCT FROM OLD.cartao_numero) THEN
    NEW.cartao_numero := armor(pgp_sym_encrypt(NEW.cartao_numero, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER financeiro_dados_pagamento_cifrar BEFORE INSERT OR UPDATE ON financeiro_dados_pagamento
  FOR EACH ROW EXECUTE FUNCTION financeiro_dados_pagamento_cifrar();
-- Numbers stored in the clear before: encrypted once, when the server has its key.
DO $$ BEGIN
  IF EXISTS (SELECT 1 FROM financeiro_dados_pagamento WHERE cartao_numero <> ''
             AND cartao_numero NOT LIKE '-----BEGIN PGP MESSAGE-----%') THEN
    UPDATE financeiro_dados_pagamento
       SET cartao_numero = armor(pgp_sym_encrypt(cartao_numero, cartao_chave(), 'cipher-algo=aes256'))
     WHERE cartao_numero <> '' AND cartao_numero NOT LIKE '-----BEGIN PGP MESSAGE-----%';
  END IF;
EXCEPTION WHEN raise_exception THEN
  RAISE NOTICE 'Números de cartão em financeiro_dados_pagamento ficam para quando a chave estiver configurada.';
END $$;

INSERT INTO forma_pagamento (forma_pagamento_id, nome, sistema) VALUES
  ('fc9f5c65-71b2-4bab-ba56-aee44fe6d998', 'Dinheiro', '1'),
  ('253484f0-ebce-4db0-ac21-7e221cd49a2b', 'Cheque', '1'),
  ('348e3bd9-7e6a-47cf-a387-8e685996a56f', 'Cartão de Crédito', '1'),
  ('e5c1751f-2c6f-4969-826d-ff0c0e1c9b7e', 'Cartão de Débito', '1'),
  ('f8e5441d-2082-4f3f-a507-38d6ad031654', 'Boleto', '1'),
  ('9d850486-8d76-4b2e-8024-f9e704d9afd1', 'Depósito', '1'),
  ('6941cea7-3cef-4d7f-8341-89e01af27dec', 'Transferência', '1'),
  ('141832eb-8852-492a-a625-3a676912933b', 'Crédito', '1'),
  ('dc944cc7-9bc3-40a3-b3d6-237c61e72d70', 'Outros (fornecedor)', '1')
ON CONFLICT DO NOTHING;
INSERT INTO forma_pagamento (forma_pagamento_id, nome) VALUES
  ('5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a01', 'PIX')
ON CONFLICT DO NOTHING;

INSERT INTO moeda (codigo, descricao, simbolo, ativa, data_cambio, valor_cambio) VALUES
  ('BRL', 'Real', 'R$', '1', '2026-01-02 10:00', 1),
  ('USD', 'Dólar americano', 'US$', '1', '2026-01-02 10:00', 5),
  ('EUR', 'Euro', '€', '1', '2026-01-02 10:00', 5.5),
  ('ARS', 'Peso argentino', '$', '0', NULL, NULL)
ON CONFLICT DO NOTHING;
INSERT INTO moeda_cambio (moeda_cambio_id, moeda, data_cambio, valor) VALUES
  ('e0f4a6b8-3b5c-4d9e-9f2a-4b5c6d7e8f01', 'USD', '2025-12-01 10:00', 4.9),
  ('e0f4a6b8-3b5c-4d9e-9f2a-4b5c6d7e8f02', 'USD', '2026-01-02 10:00', 5),
  ('e0f4a6b8-3b5c-4d9e-9f2a-4b5c6d7e8f03', 'EUR', '2026-01-02 10:00', 5.5),
  ('e0f4a6b8-3b5c-4d9e-9f2a-4b5c6d7e8f04', 'BRL', '2026-01-02 10:00', 1)
ON CONFLICT DO NOTHING;

INSERT INTO grupo_categoria_financeiro (grupo_categoria_financeiro_id, descricao, tipo) VALUES
  ('1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', 'Receitas de vendas', 'R'),
  ('1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f602', 'Despesas administrativas', 'D'),
  ('1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f603', 'Despesas financeiras', 'D')
ON CONFLICT DO NOTHING;
INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id, repasse) VALUES
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'Venda de pacotes', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702', 'Comissões recebidas', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a703', 'Repasse a fornecedores', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', '1'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'Água e Esgoto', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f602', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'Aluguel', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f602', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706', 'Energia elétrica', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f602', '0'),
  ('126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2', 'Taxa de cartão', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f603', '0'),
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a708', 'Tarifas bancárias', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f603', '0')
ON CONFLICT DO NOTHING;

INSERT INTO centro_custo (centro_custo_id, descricao) VALUES
  ('3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801', 'Administrativo'),
  ('3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802', 'Comercial'),
  ('3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b803', 'Operações')
ON CONFLICT DO NOTHING;
