-- Custom-field definitions served by the web API ("custom_fields"), and a small register whose
-- memo keeps the values of the persons' custom fields, for the editing and search tests.
CREATE TABLE IF NOT EXISTS campo_customizavel (
  id integer PRIMARY KEY,
  module_id varchar(36) NOT NULL,
  name varchar(100) NOT NULL,
  kind varchar(30) NOT NULL,
  required boolean NOT NULL DEFAULT false,
  active boolean NOT NULL DEFAULT true,
  choices text,
  created_at timestamp NOT NULL DEFAULT now()
);

-- Persons {B1C96CE9-2ACD-438E-9F6C-D038BF6DF411} (the keys consulta_cliente's memo uses) and one
-- field of sales {86847829-6AC9-4FBC-84D5-EF0093DEE800}.
INSERT INTO campo_customizavel (id, module_id, name, kind, required, active, choices, created_at) VALUES
  (118, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Categoria', 'choices', true, true, 'VIP;Comum;Ocasional', '2024-01-02 00:00:00'),
  (121, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Limite de crédito', 'currency', false, true, NULL, '2023-12-01 00:00:00'),
  (130, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Cliente desde', 'date', false, true, NULL, '2024-01-01 00:00:00'),
  (131, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Visitas', 'numeric', false, true, NULL, '2024-01-03 00:00:00'),
  (132, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Observação', 'text', false, true, NULL, '2024-01-04 00:00:00'),
  (140, 'b1c96ce9-2acd-438e-9f6c-d038bf6df411', 'Antigo', 'text', false, false, NULL, '2022-06-01 00:00:00'),
  (200, '86847829-6ac9-4fbc-84d5-ef0093dee800', 'Canal de venda', 'text', false, true, NULL, '2024-02-01 00:00:00')
ON CONFLICT (id) DO NOTHING;

CREATE TABLE IF NOT EXISTS campos_pessoa (
  pessoa_id varchar(36) PRIMARY KEY,
  nome varchar(60) NOT NULL,
  campos_adicionais jsonb
);

INSERT INTO campos_pessoa (pessoa_id, nome, campos_adicionais) VALUES
  ('p-ana', 'Ana', '{"118": "VIP", "121": 1500.00, "130": "2024-03-01T00:00:00.000Z", "131": 12}'),
  ('p-bruno', 'Bruno', '{"999": "sem definição", "118": "Comum", "121": 80.00, "131": null}'),
  ('p-carla', 'Carla', NULL)
ON CONFLICT (pessoa_id) DO NOTHING;
