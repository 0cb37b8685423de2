-- Records for the data-import tests and demo: one column of each kind a file fills, and the
-- batch each import run tags its rows with.
CREATE TABLE IF NOT EXISTS importacao_registro (
  registro_id varchar(36) PRIMARY KEY,
  nome varchar(60) NOT NULL,
  documento varchar(20),
  nascimento date,
  cadastrado_em timestamp,
  quantidade integer,
  valor numeric(18,2),
  taxa double precision,
  ativo boolean,
  observacao text,
  lote varchar(36)
);
CREATE INDEX IF NOT EXISTS importacao_registro_lote ON importacao_registro (lote);
