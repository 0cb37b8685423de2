-- The agency's companies (branches). A company's id is the one its rights, settings and records
-- carry (EMPRESA_ID). The two companies of the demonstration come with every customer.
CREATE TABLE IF NOT EXISTS empresa (
  empresa_id varchar(36) PRIMARY KEY,
  nome varchar(50) NOT NULL,
  cnpj char(14),
  ativa char(1) NOT NULL DEFAULT '1' CONSTRAINT empresa_chk_ativa CHECK (ativa IN ('0', '1'))
);
INSERT INTO empresa (empresa_id, nome, cnpj) VALUES
  ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Agência Central', '11222333000181'),
  ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'Filial Praia', '44555666000181')
ON CONFLICT DO NOTHING;
