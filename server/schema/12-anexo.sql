-- Attachments of persons, sales, tasks and finance entries: the file itself is in the web API's
-- storage under OBJETO_ID. Each owner's foreign key comes with the owner's table.
CREATE TABLE IF NOT EXISTS anexo (
  anexo_id char(36) PRIMARY KEY,
  financeiro_id char(36),
  pessoa_id char(36) REFERENCES pessoa (pessoa_id) ON DELETE CASCADE,
  venda_id varchar(36),
  tarefa_id varchar(36),
  extensao varchar(10) NOT NULL,
  objeto_id varchar(1024),
  excluido boolean NOT NULL DEFAULT false,
  descricao text,
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX IF NOT EXISTS anexo_pessoa ON anexo (pessoa_id);

-- The definitions' change time, for the custom-fields provider.
ALTER TABLE campo_customizavel ADD COLUMN IF NOT EXISTS updated_at timestamp NOT NULL DEFAULT now();
