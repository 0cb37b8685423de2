-- Series of entries: an entry split into instalments ("Parcelado", TIPO_RECORRENCIA 2) or repeated
-- ("Recorrente", 1), and a change or deletion of one entry that its later entries follow. An apply
-- hands the request in the settings "zinvo.parcelas" and "zinvo.alterar_relacionados" (never
-- stored); a row trigger queues it, and a deferred constraint trigger carries it out at commit,
-- when every line of the same apply is in. See docs/protocol.md.

CREATE TABLE IF NOT EXISTS financeiro_serie_pedido (
  pedido_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  financeiro_id varchar(36) NOT NULL,
  -- 'P' instalments, 'R' repetitions, 'A' a change the later entries follow
  operacao char(1) NOT NULL CONSTRAINT financeiro_serie_pedido_chk_operacao CHECK (operacao IN ('P', 'R', 'A')),
  parcelas integer,
  -- 'A': the entry and its lines as they were before the apply changed them
  anterior jsonb,
  categorias text,
  centros_custo text,
  rateios text
);
CREATE INDEX IF NOT EXISTS financeiro_serie_pedido_financeiro ON financeiro_serie_pedido (financeiro_id, operacao);

-- The lines of an entry as one comparable text: 'C' categories, 'K' cost centres, 'R' apportionment.
CREATE OR REPLACE FUNCTION financeiro_serie_linhas(p_id varchar, p_tipo char) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE p_tipo
    WHEN 'C' THEN (SELECT coalesce(string_agg(c.categoria_financeiro_id || '|' || coalesce(c.descricao, '') || '|' ||
                                              c.valor::text || '|' || c.tipo, ';' ORDER BY c.ordem), '')
                   FROM financeiro_categoria c WHERE c.financeiro_id = p_id)
    WHEN 'K' THEN (SELECT coalesce(string_agg(k.centro_custo_id || '|' || k.percentual::text, ';'
                                              ORDER BY k.centro_custo_id, k.percentual), '')
                   FROM financeiro_centro_custo k WHERE k.financeiro_id = p_id)
    ELSE (SELECT coalesce(string_agg(r.empresa_id || '|' || r.percentual::text, ';' ORDER BY r.empresa_id, r.percentual), '')
          FROM financeiro_rateio r WHERE r.financeiro_id = p_id)
  END
$$;

-- The k-th due date after d by the entry's periodicity (1 weekly ... 7 annual), always counted
-- from d; months keep the day, clamped to the month's last.
CREATE OR REPLACE FUNCTION financeiro_serie_vencimento(d date, p_periodicidade integer, k integer)
RETURNS date LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN CASE p_periodicidade
    WHEN 1 THEN d + 7 * k
    WHEN 2 THEN d + 14 * k
    WHEN 3 THEN (d + make_interval(months => k))::date
    WHEN 4 THEN (d + make_interval(months => 2 * k))::date
    WHEN 5 THEN (d + make_interval(months => 3 * k))::date
    WHEN 6 THEN (d + make_interval(months => 6 * k))::date
    WHEN 7 THEN (d + make_interval(months => 12 * k))::date
  END;
END $$;

-- Replaces the lines of entry p_para by copies of those of p_de; 'C', 'K', 'R' as above.
CREATE OR REPLACE FUNCTION financeiro_serie_copiar_linhas(p_de varchar, p_para varchar, p_tipo char, p_substituir boolean)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF p_tipo = 'C' THEN
    IF p_substituir THEN DELETE FROM financeiro_categoria WHERE financeiro_id = p_para; END IF;
    INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, descricao, valor, valor_original, origem)
      SELECT p_para, categoria_financeiro_id, tipo, descricao, valor, valor_original, origem
      FROM financeiro_categoria WHERE financeiro_id = p_de ORDER BY ordem;
  ELSIF p_tipo = 'K' THEN
    IF p_substituir THEN DELETE FROM financeiro_centro_custo WHERE financeiro_id = p_para; END IF;
    INSERT INTO financeiro_centro_custo (financeiro_id, centro_custo_id, descricao, percentual)
      SELECT p_para, centro_custo_id, descricao, percentual FROM financeiro_centro_custo WHERE financeiro_id = p_de;
  ELSE
    IF p_substituir THEN DELETE FROM financeiro_rateio WHERE financeiro_id = p_para; END IF;
    INSERT INTO financeiro_rateio (financeiro_id, empresa_id, percentual)
      SELECT p_para, empresa_id, percentual FROM financeiro_rateio WHERE financeiro_id = p_de;
  END IF;
END $$;

-- Queues what a written entry asks for. Rows the series itself writes ask nothing.
CREATE OR REPLACE FUNCTION financeiro_serie_pedir() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_parcelas integer;
  v_alterar boolean;
BEGIN
  IF coalesce(current_setting('zinvo.financeiro_serie', true), '') = '1' THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'INSERT' THEN
    v_parcelas := coalesce(nullif(current_setting('zinvo.parcelas', true), '')::integer, 0);
    -- The entry screen offers at most 200; more would keep the commit writing without end.
    IF NEW.tipo_recorrencia = 2 AND v_parcelas > 200 THEN
      RAISE EXCEPTION 'ValidationError: O número de parcelas deve estar entre 2 e 200.' USING ERRCODE = 'P0001';
    END IF;
    IF NEW.tipo_recorrencia = 2 AND v_parcelas >= 2 THEN
      INSERT INTO financeiro_serie_pedido (financeiro_id, operacao, parcelas) VALUES (NEW.financeiro_id, 'P', v_parcelas);
    ELSIF NEW.tipo_recorrencia = 1 AND NEW.periodicidade BETWEEN 1 AND 7 THEN
      INSERT INTO financeiro_serie_pedido (financeiro_id, operacao) VALUES (NEW.financeiro_id, 'R');
    END IF;
    RETURN NULL;
  END IF;
  v_alterar := coalesce(nullif(current_setting('zinvo.alterar_relacionados', true), '')::boolean, false);
  -- The first change of the entry in this transaction holds what it was before.
  IF v_alterar AND OLD.financeiro_relacionamento_id IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM financeiro_serie_pedido WHERE financeiro_id = NEW.financeiro_id AND operacao = 'A') THEN
    INSERT INTO financeiro_serie_pedido (financeiro_id, operacao, anterior, categorias, centros_custo, rateios)
      VALUES (NEW.financeiro_id, 'A', to_jsonb(OLD), financeiro_serie_linhas(OLD.financeiro_id, 'C'),
              financeiro_serie_linhas(OLD.financeiro_id, 'K'), financeiro_serie_linhas(OLD.financeiro_id, 'R'));
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS financeiro_serie_pedir ON financeiro;
CREATE TRIGGER financeiro_serie_pedir AFTER INSERT OR UPDATE ON financeiro
  FOR EACH ROW EXECUTE FUNCTION financeiro_serie_pedir();

-- Writes the later entries of a new series: p_total instalments " k/n" (the entry is 1/n, its
-- copies numbered like the entry and it "-1"), or the next 12 repetitions.
CREATE OR REPLACE FUNCTION financeiro_serie_gerar(p_id varchar, p_parcelado boolean, p_total integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  e financeiro;
  v_rel varchar(36);
  v_id varchar(36);
  v_sufixo text;
  v_numero varchar(10);
  v_ultimo integer := CASE WHEN p_parcelado THEN p_total - 1 ELSE 12 END;
BEGIN
  SELECT * INTO e FROM financeiro WHERE financeiro_id = p_id;
  IF NOT FOUND OR e.cancelado = '1' THEN
    RETURN;
  END IF;
  IF e.periodicidade NOT BETWEEN 1 AND 7 THEN
    RAISE EXCEPTION 'Periodicidade inválida.' USING ERRCODE = '22023';
  END IF;
  v_rel := coalesce(e.financeiro_relacionamento_id, e.financeiro_id);
  v_numero := e.numero;
  IF p_parcelado THEN
    v_sufixo := ' 1/' || p_total;
    UPDATE financeiro SET
      descricao = left(e.descricao, 60 - length(v_sufixo)) || v_sufixo,
      numero = CASE WHEN numero LIKE '%-%' OR length(numero) > 8 THEN numero ELSE numero || '-1' END,
      financeiro_relacionamento_id = v_rel
    WHERE financeiro_id = p_id;
  ELSE
    UPDATE financeiro SET financeiro_relacionamento_id = v_rel WHERE financeiro_id = p_id;
  END IF;
  FOR k IN 1 .. v_ultimo LOOP
    v_sufixo := CASE WHEN p_parcelado THEN ' ' || (k + 1) || '/' || p_total ELSE '' END;
    INSERT INTO financeiro (empresa_id, conta_id, documento, numero, descricao, vencimento, valor, movimento, valor_final,
                            cancelado, pessoa_id, observacoes, emissao, boleto_demonstrativo, conta_boleto_id, moeda,
                            boleto_cambio, boleto_valor, venda_id, status_pagamento, periodicidade, tipo_recorrencia,
                            forma_pagamento_id, operacao_propria_id, gerado_sistema, campos_adicionais, tipo,
                            financeiro_relacionamento_id)
      VALUES (e.empresa_id, e.conta_id, e.documento, CASE WHEN p_parcelado THEN v_numero END,
              left(e.descricao, 60 - length(v_sufixo)) || v_sufixo,
              financeiro_serie_vencimento(e.vencimento, e.periodicidade, k), e.valor, e.movimento, e.valor_final,
              '0', e.pessoa_id, e.observacoes, e.emissao, e.boleto_demonstrativo, e.conta_boleto_id, e.moeda,
              e.boleto_cambio, e.boleto_valor, e.venda_id, e.status_pagamento, e.periodicidade, e.tipo_recorrencia,
              e.forma_pagamento_id, e.operacao_propria_id, e.gerado_sistema, e.campos_adicionais, e.tipo, v_rel)
      RETURNING financeiro_id INTO v_id;
    PERFORM financeiro_serie_copiar_linhas(p_id, v_id, 'C', false);
    PERFORM financeiro_serie_copiar_linhas(p_id, v_id, 'K', false);
    PERFORM financeiro_serie_copiar_linhas(p_id, v_id, 'R', false);
  END LOOP;
END $$;

-- The later entries of the series, neither settled nor deleted, take the changes the entry got:
-- its dates moved by as many days, the fields it changed (a description keeps each entry's own
-- " k/n"), its lines when they changed; a deleted entry deletes them too.
CREATE OR REPLACE FUNCTION financeiro_serie_alterar(p financeiro_serie_pedido) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  e financeiro;
  a financeiro;
  l record;
  v_dias integer;
  v_base text;
  v_sufixo text;
  v_cat boolean;
  v_cc boolean;
  v_rat boolean;
BEGIN
  SELECT * INTO e FROM financeiro WHERE financeiro_id = p.financeiro_id;
  IF NOT FOUND OR e.financeiro_relacionamento_id IS NULL THEN
    RETURN;
  END IF;
  a := jsonb_populate_record(NULL::financeiro, p.anterior);
  v_dias := e.vencimento - a.vencimento;
  v_base := regexp_replace(e.descricao, ' \d+/\d+$', '');
  v_cat := financeiro_serie_linhas(e.financeiro_id, 'C') IS DISTINCT FROM p.categorias;
  v_cc := financeiro_serie_linhas(e.financeiro_id, 'K') IS DISTINCT FROM p.centros_custo;
  v_rat := financeiro_serie_linhas(e.financeiro_id, 'R') IS DISTINCT FROM p.rateios;
  FOR l IN SELECT f.financeiro_id, f.descricao FROM financeiro f
           WHERE f.financeiro_relacionamento_id = e.financeiro_relacionamento_id AND f.financeiro_id <> e.financeiro_id
             AND f.vencimento > a.vencimento AND f.liquidacao IS NULL AND f.cancelado = '0'
           ORDER BY f.vencimento FOR UPDATE LOOP
    v_sufixo := coalesce(substring(l.descricao from ' \d+/\d+$'), '');
    UPDATE financeiro f SET
      vencimento = f.vencimento + v_dias,
      descricao = CASE WHEN e.descricao IS DISTINCT FROM a.descricao
                       THEN left(v_base, 60 - length(v_sufixo)) || v_sufixo ELSE f.descricao END,
      empresa_id = CASE WHEN e.empresa_id IS DISTINCT FROM a.empresa_id THEN e.empresa_id ELSE f.empresa_id END,
      conta_id = CASE WHEN e.conta_id IS DISTINCT FROM a.conta_id THEN e.conta_id ELSE f.conta_id END,
      documento = CASE WHEN e.documento IS DISTINCT FROM a.documento THEN e.documento ELSE f.documento END,
      valor = CASE WHEN e.valor IS DISTINCT FROM a.valor THEN e.valor ELSE f.valor END,
      valor_final = CASE WHEN e.valor_final IS DISTINCT FROM a.valor_final THEN e.valor_final ELSE f.valor_final END,
      pessoa_id = CASE WHEN e.pessoa_id IS DISTINCT FROM a.pessoa_id THEN e.pessoa_id ELSE f.pessoa_id END,
      observacoes = CASE WHEN e.observacoes IS DISTINCT FROM a.observacoes THEN e.observacoes ELSE f.observacoes END,
      moeda = CASE WHEN e.moeda IS DISTINCT FROM a.moeda THEN e.moeda ELSE f.moeda END,
      forma_pagamento_id = CASE WHEN e.forma_pagamento_id IS DISTINCT FROM a.forma_pagamento_id
                                THEN e.forma_pagamento_id ELSE f.forma_pagamento_id END,
      operacao_propria_id = CASE WHEN e.operacao_propria_id IS DISTINCT FROM a.operacao_propria_id
                                 THEN e.operacao_propria_id ELSE f.operacao_propria_id END,
      boleto_demonstrativo = CASE WHEN e.boleto_demonstrativo IS DISTINCT FROM a.boleto_demonstrativo
                                  THEN e.boleto_demonstrativo ELSE f.boleto_demonstrativo END,
      cancelado = CASE WHEN e.cancelado IS DISTINCT FROM a.cancelado THEN e.cancelado ELSE f.cancelado END
    WHERE f.financeiro_id = l.financeiro_id;
    IF v_cat THEN PERFORM financeiro_serie_copiar_linhas(e.financeiro_id, l.financeiro_id, 'C', true); END IF;
    IF v_cc THEN PERFORM financeiro_serie_copiar_linhas(e.financeiro_id, l.financeiro_id, 'K', true); END IF;
    IF v_rat THEN PERFORM financeiro_serie_copiar_linhas(e.financeiro_id, l.financeiro_id, 'R', true); END IF;
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION financeiro_serie_processar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  -- A request is carried out once, and never outlives its transaction.
  DELETE FROM financeiro_serie_pedido WHERE pedido_id = NEW.pedido_id;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  PERFORM set_config('zinvo.financeiro_serie', '1', true);
  IF NEW.operacao = 'A' THEN
    PERFORM financeiro_serie_alterar(NEW);
  ELSE
    PERFORM financeiro_serie_gerar(NEW.financeiro_id, NEW.operacao = 'P', NEW.parcelas);
  END IF;
  PERFORM set_config('zinvo.financeiro_serie', '', true);
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS financeiro_serie_processar ON financeiro_serie_pedido;
CREATE CONSTRAINT TRIGGER financeiro_serie_processar AFTER INSERT ON financeiro_serie_pedido
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION financeiro_serie_processar();
