-- Finance accounts: the bank data, card and cash settings of an account (the table itself and the
-- companies it may be used in start with the access groups), the banks and card networks the
-- accounts name, and the billing accounts through which current accounts issue boletos.
CREATE TABLE IF NOT EXISTS banco (
  banco_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  numero varchar(5) NOT NULL,
  nome varchar(60) NOT NULL
);
-- A bank is found by its code: two banks of one code would make the lookups pick one at random.
CREATE UNIQUE INDEX IF NOT EXISTS banco_unq_numero ON banco (numero);

CREATE TABLE IF NOT EXISTS operadora_cartao (
  operadora_cartao_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(50) NOT NULL
);

ALTER TABLE conta
  ADD COLUMN IF NOT EXISTS banco_id varchar(36) CONSTRAINT fk_conta_banco REFERENCES banco,
  ADD COLUMN IF NOT EXISTS agencia varchar(4),
  ADD COLUMN IF NOT EXISTS agencia_digito varchar(1),
  ADD COLUMN IF NOT EXISTS numero varchar(10),
  ADD COLUMN IF NOT EXISTS digito varchar(1),
  ADD COLUMN IF NOT EXISTS operacao_caixa varchar(3),
  ADD COLUMN IF NOT EXISTS titular_id char(36),
  ADD COLUMN IF NOT EXISTS vencimento_fatura integer,
  ADD COLUMN IF NOT EXISTS fechamento_fatura integer,
  ADD COLUMN IF NOT EXISTS operadora_cartao_id varchar(36) CONSTRAINT fk_conta_operadora REFERENCES operadora_cartao,
  ADD COLUMN IF NOT EXISTS empresa_cartao_id varchar(36),
  ADD COLUMN IF NOT EXISTS fechamento_caixa date,
  ADD COLUMN IF NOT EXISTS saldo_inicial numeric(18,4) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS moeda char(3) NOT NULL DEFAULT 'BRL',
  ADD COLUMN IF NOT EXISTS sequence varchar(20),
  ADD COLUMN IF NOT EXISTS proximo_boleto integer;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'conta_chk_tipo' AND conrelid = 'conta'::regclass) THEN
    ALTER TABLE conta ADD CONSTRAINT conta_chk_tipo CHECK (tipo IN ('CCO', 'CCR', 'CCA', 'CHQ'));
  END IF;
END $$;

CREATE TABLE IF NOT EXISTS conta_cobranca (
  conta_cobranca_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  conta_id varchar(36) NOT NULL CONSTRAINT fk_conta_cobranca_conta REFERENCES conta ON DELETE CASCADE,
  tipo varchar(20) NOT NULL DEFAULT 'zinvo_bancos'
    CONSTRAINT conta_cobranca_chk_tipo CHECK (tipo IN ('cobre_bem', 'zinvo_bancos', 'pjbank')),
  ativa boolean NOT NULL DEFAULT true,
  carteira varchar(10),
  registrada boolean NOT NULL DEFAULT false,
  permite_emissao_sem_registro boolean NOT NULL DEFAULT false,
  cedente_codigo varchar(20),
  codigo_ceb varchar(4),
  convenio varchar(13),
  variacao varchar(3),
  modalidade varchar(2),
  especie_documento varchar(6),
  aceite char(1) NOT NULL DEFAULT 'N',
  ultima_remessa integer NOT NULL DEFAULT 0,
  layout_remessa varchar(11),
  layout_retorno varchar(7),
  outras_configuracoes varchar(1000),
  juros_atraso numeric(18,4),
  multa_atraso numeric(18,4),
  dias_protesto integer,
  taxa_boleto numeric(18,4) NOT NULL DEFAULT 0,
  taxa_banco numeric(18,4) NOT NULL DEFAULT 0,
  instrucoes_boleto varchar(500),
  local_pagamento varchar(200),
  banco_gera_numero boolean NOT NULL DEFAULT false,
  banco_emite_boleto boolean NOT NULL DEFAULT false
);
CREATE INDEX IF NOT EXISTS ix_conta_cobranca_conta ON conta_cobranca (conta_id);
-- The layouts, guarantor and CobreBemX settings of a billing account.
ALTER TABLE conta_cobranca
  ADD COLUMN IF NOT EXISTS formato_cedente varchar(200),
  ADD COLUMN IF NOT EXISTS formato_nosso_numero varchar(200),
  ADD COLUMN IF NOT EXISTS avalista_id varchar(36) CONSTRAINT fk_conta_cobranca_avalista REFERENCES pessoa,
  ADD COLUMN IF NOT EXISTS cobre_bem_config1 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_config2 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_config3 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_config4 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_config5 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_layout_remessa varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_layout_retorno varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_layout_boleto varchar(50) DEFAULT 'Padrao',
  ADD COLUMN IF NOT EXISTS cobre_bem_layout_carne varchar(50) DEFAULT 'CarnetReciboLateralEsquerda',
  ADD COLUMN IF NOT EXISTS cobre_bem_html_recibo text,
  ADD COLUMN IF NOT EXISTS cobre_bem_tipo_documento varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_nao_gerar_detalhe2 char(1) NOT NULL DEFAULT '0',
  ADD COLUMN IF NOT EXISTS cobre_bem_nao_gerar_detalhe3 char(1) NOT NULL DEFAULT '0',
  ADD COLUMN IF NOT EXISTS cobre_bem_instrucao_cobranca1 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_instrucao_cobranca2 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_instrucao_cobranca3 varchar(50),
  ADD COLUMN IF NOT EXISTS cobre_bem_inst_cobranca1_valor integer,
  ADD COLUMN IF NOT EXISTS cobre_bem_inst_cobranca2_valor integer,
  ADD COLUMN IF NOT EXISTS cobre_bem_inst_cobranca3_valor integer,
  ADD COLUMN IF NOT EXISTS cobre_bem_remessa_aceite char(1) NOT NULL DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS cobre_bem_prop_esp_titulo varchar(1000),
  ADD COLUMN IF NOT EXISTS cobre_bem_prop_esp_conta varchar(1000);

INSERT INTO banco (banco_id, numero, nome) VALUES
  ('a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c01', '001', 'Banco do Brasil S.A.'),
  ('a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02', '104', 'Caixa Econômica Federal'),
  ('a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03', '341', 'Itaú Unibanco S.A.'),
  ('a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c04', '237', 'Banco Bradesco S.A.')
ON CONFLICT DO NOTHING;
INSERT INTO operadora_cartao (operadora_cartao_id, nome) VALUES
  ('b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01', 'Visa'),
  ('b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d02', 'Mastercard')
ON CONFLICT DO NOTHING;

-- The demo accounts of the access groups get their bank data; each demo company then has a
-- current, a cash, a cheque and a card account, and both share a US dollar current account.
UPDATE conta SET banco_id = 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c01', agencia = '1234', agencia_digito = '5',
       numero = '98765', digito = '0', saldo_inicial = 1500
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01' AND banco_id IS NULL;
UPDATE conta SET banco_id = 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03', agencia = '4321', numero = '55501', digito = '7'
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03' AND banco_id IS NULL;
UPDATE conta SET fechamento_fatura = 25, vencimento_fatura = 5,
       operadora_cartao_id = 'b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01',
       empresa_cartao_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04' AND fechamento_fatura IS NULL;
INSERT INTO conta (conta_id, descricao, tipo, banco_id, agencia, numero, digito, fechamento_fatura, vencimento_fatura,
                   operadora_cartao_id, empresa_cartao_id, moeda) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05', 'Cheques Matriz', 'CHQ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'BRL'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06', 'Caixa Filial Praia', 'CCA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'BRL'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e07', 'Cheques Filial Praia', 'CHQ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'BRL'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e08', 'Cartão Filial Praia', 'CCR', NULL, NULL, NULL, NULL, 25, 5,
   'b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d02', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'BRL'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09', 'Conta em Dólar', 'CCO', 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c04', '0770', '10203', '4',
   NULL, NULL, NULL, NULL, 'USD')
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e07', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e08', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')
ON CONFLICT DO NOTHING;

-- A registered wallet of the head office's bank account and a fintech billing account of the
-- branch's.
INSERT INTO conta_cobranca (conta_cobranca_id, conta_id, tipo, carteira, registrada, permite_emissao_sem_registro,
                            convenio, especie_documento, taxa_banco) VALUES
  ('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'zinvo_bancos', '17', true, false,
   '1234567', 'DM', 2.50),
  ('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03', 'pjbank', NULL, true, true,
   NULL, 'DS', 1.90)
ON CONFLICT DO NOTHING;
