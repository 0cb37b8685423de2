-- The CVC franchise: its movement types, the statement files already imported (by name, once),
-- the person that stands for CVC and its two system products.
CREATE TABLE IF NOT EXISTS cvc_tipo_movimento (
  cvc_tipo_movimento_id integer PRIMARY KEY,
  descricao varchar(50) NOT NULL
);

CREATE TABLE IF NOT EXISTS cvc_arquivo (
  cvc_arquivo varchar(50) PRIMARY KEY
);

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo) VALUES
  ('00aa557c-87a5-4b76-ba6a-36db40252006', 'CVC', 'CVC', 'J')
ON CONFLICT DO NOTHING;

INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo) VALUES
  ('580df238-2838-44ae-8e32-895c3ef8d33e', 'Produto CVC', 'CV', '1', '1', true),
  ('0416c664-ff81-4ba0-b94c-21816b5a2803', 'Produto CVC - Aéreo', 'CV', '1', '1', true)
ON CONFLICT DO NOTHING;
