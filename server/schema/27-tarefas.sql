-- Tasks of the agency's staff: a title with a due time, a category, a responsible user, maybe a
-- client and a company, a history of typed texts and change descriptions, and attachments.
-- The number, who registered a task and when, and who wrote a history entry and when are the
-- server's to say.
CREATE TABLE IF NOT EXISTS categoria_tarefa (
  descricao varchar(30) NOT NULL,
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp,
  CONSTRAINT "UNQ_PK_CATEGORIA_TAREFA" PRIMARY KEY (descricao)
);

CREATE SEQUENCE IF NOT EXISTS tarefa_numero_seq;

CREATE TABLE IF NOT EXISTS tarefa (
  tarefa_id varchar(36) PRIMARY KEY,
  numero integer NOT NULL DEFAULT nextval('tarefa_numero_seq'),
  categoria varchar(30) REFERENCES categoria_tarefa (descricao) ON UPDATE CASCADE,
  titulo varchar(100) NOT NULL,
  responsavel_id char(36) NOT NULL REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE,
  vencimento timestamp NOT NULL,
  cadastrado_por char(36) DEFAULT nullif(current_setting('zinvo.usuario_id', true), ''),
  cadastrado_em timestamp NOT NULL DEFAULT date_trunc('second', localtimestamp),
  concluida_em timestamp,
  aberta char(1) NOT NULL DEFAULT '0' CONSTRAINT tarefa_chk_aberta CHECK (aberta IN ('0', '1')),
  pessoa_id char(36) REFERENCES pessoa (pessoa_id) ON UPDATE CASCADE ON DELETE SET NULL,
  empresa_id varchar(36) REFERENCES empresa (empresa_id) ON UPDATE CASCADE,
  excluido boolean NOT NULL DEFAULT false,
  campos_adicionais text,
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp
);
ALTER SEQUENCE tarefa_numero_seq OWNED BY tarefa.numero;
CREATE UNIQUE INDEX IF NOT EXISTS tarefa_numero ON tarefa (numero);
CREATE INDEX IF NOT EXISTS tarefa_responsavel ON tarefa (responsavel_id, vencimento);
CREATE INDEX IF NOT EXISTS tarefa_pessoa ON tarefa (pessoa_id);
CREATE INDEX IF NOT EXISTS tarefa_vencimento ON tarefa (vencimento);

-- Who registered a task and when are kept as a person's are; the number is never written by
-- the providers.
CREATE OR REPLACE TRIGGER tarefa_antes_gravar BEFORE INSERT OR UPDATE ON tarefa
  FOR EACH ROW EXECUTE FUNCTION pessoa_antes_gravar();

CREATE TABLE IF NOT EXISTS tarefa_historico (
  tarefa_historico_id varchar(36) PRIMARY KEY,
  tarefa_id varchar(36) NOT NULL REFERENCES tarefa (tarefa_id) ON UPDATE CASCADE ON DELETE CASCADE,
  data_hora timestamp NOT NULL DEFAULT localtimestamp,
  pessoa_id char(36) DEFAULT nullif(current_setting('zinvo.usuario_id', true), ''),
  texto text,
  historico text,
  atualizado_em timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX IF NOT EXISTS tarefa_historico_tarefa ON tarefa_historico (tarefa_id, data_hora);

-- An entry tells who wrote it and when; changing it later keeps both.
CREATE OR REPLACE FUNCTION tarefa_historico_antes_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.pessoa_id := coalesce(nullif(current_setting('zinvo.usuario_id', true), ''), NEW.pessoa_id);
    NEW.data_hora := localtimestamp;
  ELSE
    NEW.pessoa_id := OLD.pessoa_id;
    NEW.data_hora := OLD.data_hora;
  END IF;
  NEW.atualizado_em := localtimestamp;
  RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER tarefa_historico_antes_gravar BEFORE INSERT OR UPDATE ON tarefa_historico
  FOR EACH ROW EXECUTE FUNCTION tarefa_historico_antes_gravar();

-- The attachments of a task go with it.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_anexo_tarefa'
                   AND connamespace = current_schema()::regnamespace) THEN
    ALTER TABLE anexo ADD CONSTRAINT fk_anexo_tarefa FOREIGN KEY (tarefa_id) REFERENCES tarefa (tarefa_id)
      ON UPDATE CASCADE ON DELETE CASCADE NOT VALID;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS anexo_tarefa ON anexo (tarefa_id);

-- The person's "last task update": the newest change of a task of the person or of its history.
CREATE OR REPLACE FUNCTION tarefa_atualizar_pessoa() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_pessoa char(36);
BEGIN
  IF TG_TABLE_NAME = 'tarefa' THEN
    v_pessoa := NEW.pessoa_id;
  ELSE
    SELECT t.pessoa_id INTO v_pessoa FROM tarefa t WHERE t.tarefa_id = NEW.tarefa_id;
  END IF;
  IF v_pessoa IS NOT NULL THEN
    UPDATE pessoa SET data_ultima_atualizacao_tarefa = date_trunc('second', localtimestamp)
     WHERE pessoa_id = v_pessoa
       AND data_ultima_atualizacao_tarefa IS DISTINCT FROM date_trunc('second', localtimestamp);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER tarefa_atualizar_pessoa AFTER INSERT OR UPDATE ON tarefa
  FOR EACH ROW EXECUTE FUNCTION tarefa_atualizar_pessoa();
CREATE OR REPLACE TRIGGER tarefa_historico_atualizar_pessoa AFTER INSERT ON tarefa_historico
  FOR EACH ROW EXECUTE FUNCTION tarefa_atualizar_pessoa();

-- Demonstration: the categories, and for the user "demo" tasks in every colour of the list
-- (overdue, due later today, due another day, concluded; seen and not seen), once.
INSERT INTO categoria_tarefa (descricao) VALUES ('Atendimento'), ('Cobrança'), ('Documentação'), ('Pós-venda')
ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS tarefa_demo (usuario_id char(36) PRIMARY KEY);
REVOKE ALL ON tarefa_demo FROM PUBLIC;

CREATE OR REPLACE FUNCTION tarefa_semear(p_usuario_id char) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_hoje timestamp := date_trunc('minute', localtimestamp);
  v_central varchar(36) := '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11';
BEGIN
  INSERT INTO tarefa_demo (usuario_id) VALUES (p_usuario_id) ON CONFLICT DO NOTHING;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  INSERT INTO tarefa (tarefa_id, categoria, titulo, responsavel_id, vencimento, cadastrado_por, concluida_em, aberta,
                      empresa_id, excluido) VALUES
    (gen_random_uuid()::text, 'Documentação', 'Emitir vouchers do grupo Orlando', p_usuario_id,
     v_hoje - interval '1 day', p_usuario_id, NULL, '0', v_central, false),
    (gen_random_uuid()::text, 'Cobrança', 'Cobrar sinal do pacote Gramado', p_usuario_id,
     v_hoje - interval '3 days', p_usuario_id, NULL, '1', v_central, false),
    (gen_random_uuid()::text, 'Atendimento', 'Ligar para confirmar o embarque', p_usuario_id,
     least(v_hoje + interval '2 hours', date_trunc('day', v_hoje) + interval '23 hours 59 minutes'), p_usuario_id,
     NULL, '0', NULL, false),
    (gen_random_uuid()::text, 'Atendimento', 'Enviar roteiro da lua de mel', p_usuario_id,
     least(v_hoje + interval '1 hour', date_trunc('day', v_hoje) + interval '23 hours 59 minutes'), p_usuario_id,
     NULL, '1', v_central, false),
    (gen_random_uuid()::text, 'Pós-venda', 'Pesquisa de satisfação do cruzeiro', p_usuario_id,
     v_hoje + interval '2 days', p_usuario_id, NULL, '0', NULL, false),
    (gen_random_uuid()::text, 'Pós-venda', 'Revisar seguro viagem da família Souza', p_usuario_id,
     v_hoje + interval '5 days', p_usuario_id, NULL, '1', v_central, false),
    (gen_random_uuid()::text, 'Documentação', 'Conferir passaportes do grupo Europa', p_usuario_id,
     v_hoje - interval '2 days', p_usuario_id, v_hoje - interval '1 day', '1', v_central, false);
  INSERT INTO tarefa_historico (tarefa_historico_id, tarefa_id, pessoa_id, texto, historico)
  SELECT gen_random_uuid()::text, t.tarefa_id, p_usuario_id, 'Cliente pediu retorno por WhatsApp.', NULL
    FROM tarefa t WHERE t.cadastrado_por = p_usuario_id AND t.titulo = 'Emitir vouchers do grupo Orlando';
END $$;
REVOKE ALL ON FUNCTION tarefa_semear(char) FROM PUBLIC;

CREATE OR REPLACE FUNCTION tarefa_semear_usuario() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM tarefa_semear(NEW.usuario_id);
  RETURN NULL;
END $$;
REVOKE ALL ON FUNCTION tarefa_semear_usuario() FROM PUBLIC;

CREATE OR REPLACE TRIGGER usuario_tarefa_demo AFTER INSERT ON usuario
  FOR EACH ROW WHEN (lower(NEW.login) = 'demo') EXECUTE FUNCTION tarefa_semear_usuario();

SELECT tarefa_semear(u.usuario_id) FROM usuario u WHERE lower(u.login) = 'demo';
