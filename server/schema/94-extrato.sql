-- The account statement: an account's movements of a period with, after each day's movements, the
-- balance at the end of that day, marked closed up to the account's cash-closing date. Movements on
-- a closed day can be neither added, changed nor removed.

-- Movements that count in an account's balance: transfers and those of entries not deleted.
CREATE OR REPLACE FUNCTION extrato_conta(p_conta varchar, p_inicio date, p_fim date)
RETURNS TABLE (fechado varchar(1), data date, conta_movimento_id varchar(36), financeiro_id varchar(36),
               numero varchar(10), descricao varchar(150), documento varchar(50), pessoa_nome varchar(50),
               pessoa_documento varchar(14), valor numeric(19,4), banco varchar(3), cheque integer,
               cartao_operadora varchar(30), cartao_final varchar(4), boleto_numero integer,
               cartao_passagem varchar(10), ordem integer)
LANGUAGE sql STABLE AS $$
  WITH mov AS (
    SELECT cm.conta_movimento_id, cm.financeiro_id, cm.data, cm.valor, cm.descricao AS descricao_movimento,
           cm.documento AS documento_movimento, cm.banco, cm.cheque_numero, cm.cartao_operadora,
           cm.cartao_ultimos_digitos, cm.cartao_passagem, f.numero, f.descricao, f.documento, f.boleto_numero,
           p.nome AS pessoa_nome, coalesce(nullif(p.cnpj, ''), p.cpf) AS pessoa_documento
      FROM conta_movimento cm
      LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id
      LEFT JOIN pessoa p ON p.pessoa_id = f.pessoa_id
     WHERE cm.conta_id = p_conta AND cm.data BETWEEN p_inicio AND p_fim
       AND (cm.financeiro_id IS NULL OR f.cancelado = '0')
  ), abertura AS (
    SELECT c.fechamento_caixa,
           c.saldo_inicial + coalesce((SELECT sum(cm.valor) FROM conta_movimento cm
                                        LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id
                                       WHERE cm.conta_id = p_conta AND cm.data < p_inicio
                                         AND (cm.financeiro_id IS NULL OR f.cancelado = '0')), 0) AS saldo
      FROM conta c WHERE c.conta_id = p_conta
  ), totais AS (
    SELECT mov.data, sum(mov.valor) AS total FROM mov GROUP BY mov.data
  ), dias AS (
    -- Every day of the period up to today, and later days that have movements.
    SELECT d::date AS data FROM generate_series(p_inicio::timestamp, least(p_fim, current_date)::timestamp,
                                                interval '1 day') d
    UNION SELECT totais.data FROM totais
  )
  SELECT NULL::varchar(1), m.data, m.conta_movimento_id, m.financeiro_id, m.numero,
         coalesce(nullif(m.descricao_movimento, ''), m.descricao)::varchar(150),
         coalesce(nullif(m.documento, ''), m.documento_movimento)::varchar(50), m.pessoa_nome::varchar(50),
         m.pessoa_documento::varchar(14), m.valor, m.banco, m.cheque_numero, m.cartao_operadora,
         m.cartao_ultimos_digitos, m.boleto_numero, m.cartao_passagem, 0
    FROM mov m
  UNION ALL
  SELECT (CASE WHEN a.fechamento_caixa IS NOT NULL AND dias.data <= a.fechamento_caixa THEN '1' ELSE '0' END)::varchar(1),
         dias.data, NULL, NULL, NULL, 'Saldo'::varchar(150), NULL, NULL, NULL,
         (a.saldo + sum(coalesce(t.total, 0)) OVER (ORDER BY dias.data))::numeric(19,4),
         NULL, NULL, NULL, NULL, NULL, NULL, 1
    FROM dias CROSS JOIN abertura a LEFT JOIN totais t ON t.data = dias.data
$$;

-- The closed days of an account are kept as they were checked. After the row, so that a row an
-- insert skips on a conflict (the demonstration's rows, provisioned again) is never refused.
CREATE OR REPLACE FUNCTION conta_caixa_fechado_recusar(p_conta_id varchar, p_data date) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  fechamento date;
BEGIN
  SELECT c.fechamento_caixa INTO fechamento FROM conta c WHERE c.conta_id = p_conta_id;
  IF fechamento IS NOT NULL AND p_data <= fechamento THEN
    RAISE EXCEPTION 'ValidationError: O caixa desta conta está fechado até %. Movimentações até essa data não podem ser alteradas.',
      to_char(fechamento, 'DD/MM/YYYY') USING ERRCODE = 'P0001';
  END IF;
END $$;
CREATE OR REPLACE FUNCTION conta_movimento_caixa_fechado() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' AND NEW.data IS NOT DISTINCT FROM OLD.data AND NEW.valor IS NOT DISTINCT FROM OLD.valor
     AND NEW.conta_id IS NOT DISTINCT FROM OLD.conta_id AND NEW.valor_origem IS NOT DISTINCT FROM OLD.valor_origem THEN
    RETURN NULL;
  END IF;
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    PERFORM conta_caixa_fechado_recusar(OLD.conta_id, OLD.data);
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    PERFORM conta_caixa_fechado_recusar(NEW.conta_id, NEW.data);
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS conta_movimento_caixa_fechado ON conta_movimento;
CREATE TRIGGER conta_movimento_caixa_fechado AFTER INSERT OR UPDATE OR DELETE ON conta_movimento
  FOR EACH ROW EXECUTE FUNCTION conta_movimento_caixa_fechado();

-- Demo: the branch's cash over the last three months, deposited in its Itaú account every three
-- days and supplied from it every week (transfers both), the days up to a month ago closed.
INSERT INTO conta_movimento (conta_movimento_id, conta_id, forma_pagamento_id, data, descricao, valor, valor_origem)
SELECT md5('extrato-demo-saida-' || d)::uuid::text,
       CASE WHEN d % 7 = 0 THEN 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03' ELSE 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06' END,
       '6941cea7-3cef-4d7f-8341-89e01af27dec', current_date - d,
       CASE WHEN d % 7 = 0 THEN 'Suprimento do caixa' ELSE 'Depósito do caixa' END,
       -(CASE WHEN d % 7 = 0 THEN 300 ELSE 450 + 35 * (d % 5) END), -(CASE WHEN d % 7 = 0 THEN 300 ELSE 450 + 35 * (d % 5) END)
  FROM generate_series(1, 90) d WHERE d % 3 = 0 OR d % 7 = 0
ON CONFLICT DO NOTHING;
INSERT INTO conta_movimento (conta_movimento_id, conta_id, forma_pagamento_id, data, descricao, valor, valor_origem,
                             transferencia_id)
SELECT md5('extrato-demo-entrada-' || d)::uuid::text,
       CASE WHEN d % 7 = 0 THEN 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06' ELSE 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03' END,
       '9d850486-8d76-4b2e-8024-f9e704d9afd1', current_date - d,
       CASE WHEN d % 7 = 0 THEN 'Suprimento do caixa' ELSE 'Depósito do caixa' END,
       CASE WHEN d % 7 = 0 THEN 300 ELSE 450 + 35 * (d % 5) END, CASE WHEN d % 7 = 0 THEN 300 ELSE 450 + 35 * (d % 5) END,
       md5('extrato-demo-saida-' || d)::uuid::text
  FROM generate_series(1, 90) d WHERE d % 3 = 0 OR d % 7 = 0
ON CONFLICT DO NOTHING;
-- The cash opened with what it deposits over the months.
UPDATE conta SET saldo_inicial = 15000 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06' AND saldo_inicial = 0;
UPDATE conta SET fechamento_caixa = current_date - 30
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e06' AND fechamento_caixa IS NULL;
