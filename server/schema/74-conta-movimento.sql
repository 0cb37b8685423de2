-- The payments of an entry as account movements: values in the account's and the entry's
-- currency with the rate between them, card and cheque data, card and bank fees. A transfer
-- between accounts is two movements without an entry, the incoming half naming the outgoing one.
ALTER TABLE conta_movimento ALTER COLUMN financeiro_id DROP NOT NULL;
ALTER TABLE conta_movimento
  ADD COLUMN IF NOT EXISTS transferencia_id varchar(36),
  ADD COLUMN IF NOT EXISTS cheque_numero integer,
  ADD COLUMN IF NOT EXISTS cambio numeric(19,4) NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS moeda_financeiro char(3) NOT NULL DEFAULT 'BRL',
  ADD COLUMN IF NOT EXISTS valor_origem numeric(19,4),
  ADD COLUMN IF NOT EXISTS cambio_referencia float8 NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS banco varchar(3),
  ADD COLUMN IF NOT EXISTS cpf_cnpj varchar(15),
  ADD COLUMN IF NOT EXISTS documento varchar(40),
  ADD COLUMN IF NOT EXISTS autorizacao_cartao varchar(30),
  -- The card number, encrypted under the server's card key like the stored cards.
  ADD COLUMN IF NOT EXISTS cartao_numero text,
  ADD COLUMN IF NOT EXISTS cartao_nome varchar(30),
  ADD COLUMN IF NOT EXISTS cartao_validade date,
  ADD COLUMN IF NOT EXISTS cartao_operadora varchar(30),
  ADD COLUMN IF NOT EXISTS cartao_passagem varchar(10),
  ADD COLUMN IF NOT EXISTS cartao_ultimos_digitos varchar(4),
  ADD COLUMN IF NOT EXISTS valor_taxa_banco numeric(19,4) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_taxa_cartao numeric(19,4) NOT NULL DEFAULT 0;
-- Movements written before the rates came are in the entry's currency.
UPDATE conta_movimento SET valor_origem = valor WHERE valor_origem IS NULL;
ALTER TABLE conta_movimento ALTER COLUMN valor_origem SET DEFAULT 0, ALTER COLUMN valor_origem SET NOT NULL;

-- Both halves of a transfer go in one save, in either order.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_conta_movimento_transferencia'
                 AND conrelid = 'conta_movimento'::regclass) THEN
    ALTER TABLE conta_movimento ADD CONSTRAINT fk_conta_movimento_transferencia
      FOREIGN KEY (transferencia_id) REFERENCES conta_movimento DEFERRABLE INITIALLY DEFERRED;
  END IF;
  -- A movement belongs to an entry unless it is a half of a transfer.
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'conta_movimento_chk_origem'
                 AND conrelid = 'conta_movimento'::regclass) THEN
    ALTER TABLE conta_movimento ADD CONSTRAINT conta_movimento_chk_origem CHECK (
      financeiro_id IS NOT NULL OR forma_pagamento_id IN ('6941cea7-3cef-4d7f-8341-89e01af27dec',
                                                          '9d850486-8d76-4b2e-8024-f9e704d9afd1'));
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS conta_movimento_transferencia ON conta_movimento (transferencia_id);
CREATE INDEX IF NOT EXISTS conta_movimento_conta_data ON conta_movimento (conta_id, data);

CREATE OR REPLACE FUNCTION conta_movimento_cifrar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.cartao_numero IS NOT NULL AND NEW.cartao_numero <> ''
     AND (TG_OP = 'INSERT' OR NEW.cartao_numero IS DISTINCT FROM OLD.cartao_numero) THEN
    NEW.cartao_numero := armor(pgp_sym_encrypt(NEW.cartao_numero, cartao_chave(), 'cipher-algo=aes256'));
  END IF;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER conta_movimento_cifrar BEFORE INSERT OR UPDATE ON conta_movimento
  FOR EACH ROW EXECUTE FUNCTION conta_movimento_cifrar();
