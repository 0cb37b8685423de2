-- Which registered person an outside system's own person id stands for, per integration
-- configuration: a person matched once is found again by every later import of that configuration.
CREATE TABLE IF NOT EXISTS pessoa_integracao (
  pessoa_integracao_id char(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  pessoa_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  integracao_id char(36) NOT NULL REFERENCES integracao (integracao_id) ON UPDATE CASCADE ON DELETE CASCADE,
  integracao_pessoa_id varchar(50) NOT NULL,
  CONSTRAINT "UNQ_PESSOA_INTEGRACAO" UNIQUE (integracao_id, integracao_pessoa_id)
);
CREATE INDEX IF NOT EXISTS pessoa_integracao_pessoa ON pessoa_integracao (pessoa_id);

-- The locators of the agency's sale lines, for marking found bookings already imported.
CREATE INDEX IF NOT EXISTS vendas_produtos_documento ON vendas_produtos (documento);

-- Demo: an integration configuration, passengers with CPF (one already linked to its outside
-- id) and a second airline supplying air tickets beside the seeded one.
INSERT INTO integracao (integracao_id, nome) VALUES
  (md5('integracao-demo-aereo')::uuid::text, 'Consolidadora Aérea (demonstração)')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, tipo, cpf) VALUES
  (md5('integracao-demo-passageiro-helena')::uuid::text, 'Helena Duarte Ribeiro', 'F', '31415926590'),
  (md5('integracao-demo-passageiro-otavio')::uuid::text, 'Otávio Lins Moreira', 'F', '27182818205')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa_integracao (pessoa_integracao_id, pessoa_id, integracao_id, integracao_pessoa_id) VALUES
  (md5('integracao-demo-vinculo-helena')::uuid::text, md5('integracao-demo-passageiro-helena')::uuid::text,
   md5('integracao-demo-aereo')::uuid::text, 'PAX-HELENA')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cnpj, codigo_cia_aerea) VALUES
  (md5('fornecedor-aerea-rota-sul')::uuid::text, 'Rota Sul Linhas Aéreas', 'Rota Sul Transportes Aéreos Ltda.', 'J',
   '45812037000152', 'RSL')
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao, codigo_cia_aerea) VALUES
  (md5('fornecimento-aereo-rota-sul')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a',
   md5('fornecedor-aerea-rota-sul')::uuid::text, 5, 'RSL')
ON CONFLICT DO NOTHING;
