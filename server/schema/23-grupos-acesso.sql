-- Finance accounts as the access groups see them: an account, the companies it may be used in,
-- and the lookup row of each pair. The finance registers add their own columns to these tables.
CREATE TABLE IF NOT EXISTS conta (
  conta_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  descricao varchar(50) NOT NULL,
  tipo char(3) NOT NULL DEFAULT 'CCO',
  ativa char(1) NOT NULL DEFAULT '1' CONSTRAINT conta_chk_ativa CHECK (ativa IN ('0', '1'))
);

CREATE TABLE IF NOT EXISTS conta_por_empresa (
  conta_id varchar(36) NOT NULL CONSTRAINT fk_conta_por_empresa_conta REFERENCES conta ON DELETE CASCADE,
  empresa_id varchar(36) NOT NULL,
  CONSTRAINT conta_por_empresa_pkey PRIMARY KEY (conta_id, empresa_id)
);

-- Demo accounts: two of the head office, one of the branch, one shared by both.
INSERT INTO conta (conta_id, descricao, tipo) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Banco do Brasil - Matriz', 'CCO'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', 'Caixa Matriz', 'CCA'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03', 'Itaú - Filial Praia', 'CCO'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', 'Cartão Corporativo', 'CCR')
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')
ON CONFLICT DO NOTHING;

-- Demo access groups: the managers with full access, the sales desk and the finance staff (who
-- see only some accounts), with staff members in both companies. The staff are system users
-- of the register without a login of their own.
INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES
  ('b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d01', 'Gerência', '1'),
  ('b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02', 'Vendas', '0'),
  ('b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03', 'Financeiro', '0')
ON CONFLICT DO NOTHING;
INSERT INTO direito (direito_id, grupo_usuario_id) VALUES
  -- sales, persons, tasks
  ('86847829-6ac9-4fbc-84d5-ef0093dee800', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02'),
  ('b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02'),
  ('118573df-b0f8-4d97-acdd-0156fe707c5e', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02'),
  -- payables and receivables, accounts, persons
  ('368984f6-14da-4b88-b81d-baea6550734c', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03'),
  ('ab65687f-e64e-406c-946f-ec3f9d922861', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03'),
  ('b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03')
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_grupo_usuario (conta_id, grupo_usuario_id) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03'),
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, tipo, usuario_id) VALUES
  ('e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01', 'Carla Gerente', 'F', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01'),
  ('e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', 'Diego Vendedor', 'F', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02'),
  ('e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03', 'Elisa Tesouraria', 'F', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03')
ON CONFLICT DO NOTHING;
INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b01', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d01', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b02', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d01', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b03', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b04', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b05', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  ('f4a6b8c0-2e3d-4f7a-9b1c-3d5e7f9a1b06', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03', 'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')
ON CONFLICT DO NOTHING;
