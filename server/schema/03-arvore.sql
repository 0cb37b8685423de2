-- A small record tree for the saving tests: a customer the order depends on, the order (soft
-- deleted through EXCLUIDO, owned by a company), its items and the items' fees.
CREATE TABLE IF NOT EXISTS arvore_cliente (
  cliente_id varchar(36) PRIMARY KEY,
  nome varchar(60) NOT NULL,
  excluido char(1) NOT NULL DEFAULT '0'
);

CREATE TABLE IF NOT EXISTS arvore_pedido (
  pedido_id varchar(36) PRIMARY KEY,
  numero integer NOT NULL,
  empresa_id varchar(36),
  cliente_id varchar(36) CONSTRAINT fk_arvore_pedido_cliente REFERENCES arvore_cliente,
  descricao varchar(100),
  data_inicio date,
  data_fim date,
  valor numeric(18,4),
  excluido char(1) NOT NULL DEFAULT '0',
  usuario_cadastro_id varchar(36),
  cadastrado_em timestamp NOT NULL DEFAULT now(),
  CONSTRAINT uk_arvore_pedido_numero UNIQUE (numero)
);

CREATE TABLE IF NOT EXISTS arvore_pedido_item (
  item_id varchar(36) PRIMARY KEY,
  pedido_id varchar(36) NOT NULL CONSTRAINT fk_arvore_item_pedido REFERENCES arvore_pedido ON DELETE CASCADE,
  produto varchar(60) NOT NULL,
  quantidade integer,
  valor numeric(18,4),
  CONSTRAINT uk_arvore_item_produto UNIQUE (pedido_id, produto)
);

CREATE TABLE IF NOT EXISTS arvore_pedido_item_taxa (
  taxa_id varchar(36) PRIMARY KEY,
  item_id varchar(36) NOT NULL CONSTRAINT fk_arvore_taxa_item REFERENCES arvore_pedido_item ON DELETE CASCADE,
  descricao varchar(60) NOT NULL,
  valor numeric(18,4)
);
