-- Products the agency sells, their supplies (a product bought from a supplier, with the agency's
-- commission terms) and the representatives of a supply; the Lei Kandir retention rules of a
-- paying person per product. Money is numeric(19,4), percentages numeric(19,6).
CREATE TABLE IF NOT EXISTS produto (
  id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(50) NOT NULL,
  descricao text,
  tipo char(2) NOT NULL DEFAULT 'OU' CHECK (tipo IN ('LV', 'DH', 'CM', 'PT', 'SV', 'CV', 'OU', 'PA', 'OP')),
  passageiros char(1) NOT NULL DEFAULT '0' CHECK (passageiros IN ('0', '1')),
  nome_navio varchar(30),
  destino_navio varchar(30),
  sistema char(1) NOT NULL DEFAULT '0' CHECK (sistema IN ('0', '1')),
  nome_pacote varchar(30),
  destino varchar(20),
  transporte varchar(20),
  codigo_cvc integer,
  ativo boolean NOT NULL DEFAULT true
);
CREATE INDEX IF NOT EXISTS produto_nome ON produto (nome);

CREATE TABLE IF NOT EXISTS fornecimento (
  fornecimento_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  produto_id char(36) NOT NULL REFERENCES produto (id) ON UPDATE CASCADE ON DELETE CASCADE,
  fornecedor_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE,
  descricao varchar(50),
  percentual_comissao numeric(19,6) NOT NULL DEFAULT 0,
  valor_comissao numeric(19,4) NOT NULL DEFAULT 0,
  percentual_over numeric(19,6) NOT NULL DEFAULT 0,
  over_sobre numeric(19,6) NOT NULL DEFAULT 100,
  tipo_comissao char(1) NOT NULL DEFAULT 'P' CHECK (tipo_comissao IN ('P', 'V')),
  percentual_taxa_cc_du numeric(19,6) NOT NULL DEFAULT 0,
  codigo_cia_aerea char(3),
  percentual_taxa_cc_rav numeric(19,6) NOT NULL DEFAULT 0,
  restitui_lei_kandir boolean NOT NULL DEFAULT true,
  -- No description counts as one description: the same supplier twice without one is refused.
  CONSTRAINT "UNQ_FORNECIMENTO_PRODUTO_FORNECEDOR_DESCRICAO" UNIQUE NULLS NOT DISTINCT (produto_id, fornecedor_id, descricao)
);
CREATE INDEX IF NOT EXISTS fornecimento_fornecedor ON fornecimento (fornecedor_id);

CREATE TABLE IF NOT EXISTS representacao (
  representacao_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  fornecimento_id char(36) NOT NULL REFERENCES fornecimento (fornecimento_id) ON UPDATE CASCADE ON DELETE CASCADE,
  representante_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE,
  percentual_comissao numeric(19,6) NOT NULL DEFAULT 0,
  valor_comissao numeric(19,4) NOT NULL DEFAULT 0,
  percentual_over numeric(19,6) NOT NULL DEFAULT 0,
  over_sobre numeric(19,6) NOT NULL DEFAULT 100,
  tipo_comissao char(1) NOT NULL DEFAULT 'P' CHECK (tipo_comissao IN ('P', 'V')),
  percentual_taxa_cc_du numeric(19,6) NOT NULL DEFAULT 0,
  percentual_taxa_cc_rav numeric(19,6),
  CONSTRAINT "UNQ_FORNECIMENTO_REPRESENTANTE" UNIQUE (fornecimento_id, representante_id)
);
CREATE INDEX IF NOT EXISTS representacao_representante ON representacao (representante_id);

-- One rule per paying person and product; removed with the person.
CREATE TABLE IF NOT EXISTS pessoa_produto_imposto (
  pessoa_produto_imposto_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  produto_id char(36) NOT NULL REFERENCES produto (id) ON UPDATE CASCADE,
  ir_valor_nacional numeric(19,6) NOT NULL DEFAULT 0,
  csll_valor_nacional numeric(19,6) NOT NULL DEFAULT 0,
  cofins_valor_nacional numeric(19,6) NOT NULL DEFAULT 0,
  pis_valor_nacional numeric(19,6) NOT NULL DEFAULT 0,
  percentual_valor_nacional numeric(19,6) NOT NULL DEFAULT 0,
  ir_valor_inter numeric(19,6) NOT NULL DEFAULT 0,
  csll_valor_inter numeric(19,6) NOT NULL DEFAULT 0,
  cofins_valor_inter numeric(19,6) NOT NULL DEFAULT 0,
  pis_valor_inter numeric(19,6) NOT NULL DEFAULT 0,
  percentual_valor_inter numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_servico_nacional numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_servico_nacional numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_servico_nacional numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_servico_nacional numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_servico_nacional numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_servico_inter numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_servico_inter numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_servico_inter numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_servico_inter numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_servico_inter numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_durav_nacional numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_durav_nacional numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_durav_nacional numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_durav_nacional numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_durav_nacional numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_durav_inter numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_durav_inter numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_durav_inter numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_durav_inter numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_durav_inter numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_emb_nacional numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_emb_nacional numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_emb_nacional numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_emb_nacional numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_emb_nacional numeric(19,6) NOT NULL DEFAULT 0,
  ir_tx_emb_inter numeric(19,6) NOT NULL DEFAULT 0,
  csll_tx_emb_inter numeric(19,6) NOT NULL DEFAULT 0,
  cofins_tx_emb_inter numeric(19,6) NOT NULL DEFAULT 0,
  pis_tx_emb_inter numeric(19,6) NOT NULL DEFAULT 0,
  percentual_tx_emb_inter numeric(19,6) NOT NULL DEFAULT 0,
  reter_iss boolean,
  CONSTRAINT "UNQ_PESSOA_PRODUTO_IMPOSTO" UNIQUE (pessoa_id, produto_id)
);

-- The person pickers search by code as well as by name.
CREATE INDEX IF NOT EXISTS pessoa_codigo ON pessoa (codigo);

-- The products every installation has: the three that may carry the Lei Kandir retention, the
-- currency exchange and "Outros".
INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo) VALUES
  ('39476d8f-d375-4daa-94ea-4136da2be63a', 'Passagem Aérea', 'PA', '1', '1', true),
  ('0fe9c36f-586d-48e9-b74f-25df4d532273', 'Seguro Viagem', 'SV', '1', '1', true),
  ('2160ffda-181a-44c4-b958-3cbf113f44a9', 'Transporte', 'OU', '1', '1', true),
  ('c70bdf38-1c2a-4835-8939-8c34e7dc3d78', 'Câmbio', 'OU', '0', '1', true),
  ('b42f0434-9c36-46ed-96cb-f5c81f025599', 'Outros', 'OU', '0', '1', true)
ON CONFLICT DO NOTHING;
-- The kinds of product that imported sales name by id.
INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo) VALUES
  ('fc01223f-7e23-49c2-b103-c377d6962181', 'Hotel', 'DH', '1', '1', true),
  ('0ef951fa-e713-4f95-834f-9cf499876a9b', 'Locação de Veículo', 'LV', '1', '1', true),
  ('906c2418-521a-4623-bdeb-a9adffc35f80', 'Pacote', 'OU', '1', '1', true)
ON CONFLICT DO NOTHING;

-- Demo suppliers and their supplies.
INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cnpj, codigo_cia_aerea) VALUES
  (md5('fornecedor-aerea-azul-celeste')::uuid::text, 'Azul Celeste Linhas Aéreas', 'Azul Celeste Transportes Aéreos S.A.', 'J', '11222333000181', 'ACL'),
  (md5('fornecedor-seguros-horizonte')::uuid::text, 'Horizonte Seguros', 'Horizonte Seguros de Viagem Ltda.', 'J', '22333444000160', NULL),
  (md5('fornecedor-operadora-mar-aberto')::uuid::text, 'Mar Aberto Operadora', 'Mar Aberto Turismo Ltda.', 'J', '33444555000181', NULL)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao, codigo_cia_aerea) VALUES
  (md5('fornecimento-aereo-azul')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecedor-aerea-azul-celeste')::uuid::text, 6, 'ACL'),
  (md5('fornecimento-seguro-horizonte')::uuid::text, '0fe9c36f-586d-48e9-b74f-25df4d532273', md5('fornecedor-seguros-horizonte')::uuid::text, 25, NULL),
  (md5('fornecimento-outros-mar-aberto')::uuid::text, 'b42f0434-9c36-46ed-96cb-f5c81f025599', md5('fornecedor-operadora-mar-aberto')::uuid::text, 10, NULL)
ON CONFLICT DO NOTHING;

-- Persons for measuring the pickers: gerar_pessoas_teste(100000) adds that many named persons.
CREATE OR REPLACE FUNCTION gerar_pessoas_teste(quantidade integer) RETURNS void LANGUAGE sql AS $$
  INSERT INTO pessoa (nome, razao_social, tipo, email)
  SELECT (ARRAY['Ana', 'Bruno', 'Carla', 'Diego', 'Elisa', 'Fábio', 'Gabriela', 'Heitor', 'Isabel', 'João'])[1 + i % 10]
         || ' ' || (ARRAY['Silva', 'Souza', 'Oliveira', 'Pereira', 'Lima', 'Costa', 'Ramos', 'Teixeira'])[1 + (i / 10) % 8]
         || ' ' || i,
         CASE WHEN i % 5 = 0 THEN 'Empresa ' || i || ' Ltda.' END,
         CASE WHEN i % 5 = 0 THEN 'J' ELSE 'F' END,
         'pessoa' || i || '@example.com'
  FROM generate_series(1, quantidade) AS i
$$;
