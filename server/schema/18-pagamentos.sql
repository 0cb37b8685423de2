-- Ready-made payment instructions the sale's payment forms of other means copy into a payment:
-- for the supplier side ("F") or the agency side ("A").
CREATE TABLE IF NOT EXISTS forma_pagamento_generica (
  forma_pagamento_generica_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(100) NOT NULL,
  informacoes text,
  tipo char(1) NOT NULL CONSTRAINT forma_pagamento_generica_chk_tipo CHECK (tipo IN ('F', 'A')),
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp
);

-- Demonstration rows of both sides; one without an information text.
INSERT INTO forma_pagamento_generica (forma_pagamento_generica_id, descricao, informacoes, tipo) VALUES
  ('f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e01', 'PIX do fornecedor', E'Chave PIX: financeiro@fornecedor.com.br\r\nEnviar comprovante ao fornecedor.', 'F'),
  ('f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e02', 'Transferência internacional', 'SWIFT/IBAN informados na fatura do fornecedor.', 'F'),
  ('f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e03', 'PIX da agência', E'Chave PIX: CNPJ 11.222.333/0001-81\r\nIdentifique o número da venda.', 'A'),
  ('f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e04', 'Pagamento na loja', NULL, 'A')
ON CONFLICT DO NOTHING;
