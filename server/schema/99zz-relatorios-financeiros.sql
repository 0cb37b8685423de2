-- The finance reports computed on the server: the cash flow of a company's accounts (daily, per
-- account and the rows behind each day), the statement of a credit-card account by card invoice and
-- the list of account movements. Every figure holds only the accounts the caller may see: the
-- accounts his groups list for the company (or for every company), all of the company's when no
-- group lists any.

CREATE OR REPLACE FUNCTION contas_visiveis_usuario(p_empresa varchar, p_usuario varchar)
RETURNS TABLE (conta_id varchar(36), descricao varchar(50), saldo_inicial numeric(19,4))
LANGUAGE sql STABLE AS $$
  WITH listadas AS (
    SELECT cg.conta_id FROM usuario_por_grupo u
      JOIN conta_por_grupo_usuario cg ON cg.grupo_usuario_id = u.grupo_usuario_id
     WHERE u.usuario_id = p_usuario AND (u.empresa_id IS NULL OR u.empresa_id = p_empresa))
  SELECT c.conta_id, c.descricao, c.saldo_inicial::numeric(19,4)
    FROM conta c
   WHERE EXISTS (SELECT 1 FROM conta_por_empresa e WHERE e.conta_id = c.conta_id AND e.empresa_id = p_empresa)
     AND (NOT EXISTS (SELECT 1 FROM listadas) OR c.conta_id IN (SELECT l.conta_id FROM listadas l))
$$;

-- What moves the cash of the company on each day. "1" (realised): the movements of the visible
-- accounts, by their date. "0" (forecast): those, plus what is still open by its due date: the
-- rest of each open entry (its value less what was already moved) on its planned account, and the
-- sale items not yet billed (no account). Signed: credits above zero, debits below.
CREATE OR REPLACE FUNCTION fluxo_caixa_lancamentos(p_empresa varchar, p_liquidado varchar, p_inicio date,
                                                   p_fim date, p_usuario varchar)
RETURNS TABLE (financeiro_id varchar(36), data date, conta_id varchar(36), conta varchar(50), pessoa varchar(50),
               descricao varchar(50), valor_final numeric(19,4), venda_id varchar(36), venda_numero integer,
               liquidado varchar(1))
LANGUAGE sql STABLE AS $$
  WITH contas AS (SELECT * FROM contas_visiveis_usuario(p_empresa, p_usuario))
  SELECT cm.financeiro_id, cm.data, cm.conta_id, c.descricao, p.nome::varchar(50),
         coalesce(nullif(f.descricao, ''), nullif(cm.descricao, ''), 'Transferência')::varchar(50),
         cm.valor::numeric(19,4), f.venda_id, v.numero,
         (CASE WHEN cm.financeiro_id IS NULL OR f.liquidacao IS NOT NULL THEN '1' ELSE '0' END)::varchar(1)
    FROM conta_movimento cm
    JOIN contas c ON c.conta_id = cm.conta_id
    LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id
    LEFT JOIN pessoa p ON p.pessoa_id = f.pessoa_id
    LEFT JOIN vendas v ON v.id = f.venda_id
   WHERE cm.data BETWEEN p_inicio AND p_fim
     AND (cm.financeiro_id IS NULL OR f.cancelado = '0')
  UNION ALL
  SELECT f.financeiro_id, f.vencimento, f.conta_id, c.descricao, p.nome::varchar(50), f.descricao::varchar(50),
         ((CASE WHEN f.movimento = 'C' THEN f.valor_final ELSE -f.valor_final END)
          - coalesce((SELECT sum(cm.valor) FROM conta_movimento cm WHERE cm.financeiro_id = f.financeiro_id), 0))::numeric(19,4),
         f.venda_id, v.numero, '0'::varchar(1)
    FROM financeiro f
    LEFT JOIN contas c ON c.conta_id = f.conta_id
    LEFT JOIN pessoa p ON p.pessoa_id = f.pessoa_id
    LEFT JOIN vendas v ON v.id = f.venda_id
   WHERE p_liquidado = '0' AND f.empresa_id = p_empresa AND f.cancelado = '0' AND f.liquidacao IS NULL
     AND f.vencimento BETWEEN p_inicio AND p_fim
     AND (f.conta_id IS NULL OR c.conta_id IS NOT NULL)
  UNION ALL
  SELECT NULL, i.vencimento, NULL, NULL, p.nome::varchar(50), i.tipo::varchar(50),
         (CASE WHEN i.cliente_fornecedor = 'F' THEN -i.valor ELSE i.valor END)::numeric(19,4),
         vp.vendas_id, v.numero, '0'::varchar(1)
    FROM financeiro_item i
    JOIN vendas_produtos vp ON vp.vendas_produtos_id = i.vendas_produtos_id
    JOIN vendas v ON v.id = vp.vendas_id
    LEFT JOIN pessoa p ON p.pessoa_id = i.pessoa_id
   WHERE p_liquidado = '0' AND i.financeiro_id IS NULL AND i.empresa_id = p_empresa
     AND i.vencimento BETWEEN p_inicio AND p_fim
$$;

-- The balance of each visible account before the start: its opening balance and everything that
-- moved it before (for the forecast, what is open and due before as well). The open rows without
-- an account are one line of their own (conta_id Null).
CREATE OR REPLACE FUNCTION fluxo_caixa_saldo_anterior(p_empresa varchar, p_liquidado varchar, p_inicio date,
                                                      p_usuario varchar)
RETURNS TABLE (conta_id varchar(36), descricao varchar(50), saldo numeric(19,4))
LANGUAGE sql STABLE AS $$
  SELECT c.conta_id, c.descricao, c.saldo_inicial FROM contas_visiveis_usuario(p_empresa, p_usuario) c
  UNION ALL
  SELECT l.conta_id, l.conta, l.valor_final
    FROM fluxo_caixa_lancamentos(p_empresa, p_liquidado, DATE '0001-01-01', p_inicio - 1, p_usuario) l
$$;

-- One row a day of the period: the day's debits (as a positive sum) and credits, and the balance at
-- the end of the day.
CREATE OR REPLACE FUNCTION fluxo_caixa(p_empresa varchar, p_liquidado varchar, p_inicio date, p_fim date,
                                       p_usuario varchar)
RETURNS TABLE (data date, debito numeric(19,4), credito numeric(19,4), saldo numeric(19,4))
LANGUAGE sql STABLE AS $$
  WITH dia AS (
    SELECT l.data, sum(CASE WHEN l.valor_final < 0 THEN -l.valor_final ELSE 0 END) AS debito,
           sum(CASE WHEN l.valor_final > 0 THEN l.valor_final ELSE 0 END) AS credito
      FROM fluxo_caixa_lancamentos(p_empresa, p_liquidado, p_inicio, p_fim, p_usuario) l GROUP BY l.data
  ), abertura AS (
    SELECT coalesce(sum(s.saldo), 0) AS saldo FROM fluxo_caixa_saldo_anterior(p_empresa, p_liquidado, p_inicio, p_usuario) s
  )
  SELECT d::date, coalesce(dia.debito, 0)::numeric(19,4), coalesce(dia.credito, 0)::numeric(19,4),
         (a.saldo + sum(coalesce(dia.credito, 0) - coalesce(dia.debito, 0)) OVER (ORDER BY d))::numeric(19,4)
    FROM generate_series(p_inicio::timestamp, p_fim::timestamp, interval '1 day') d
    CROSS JOIN abertura a
    LEFT JOIN dia ON dia.data = d::date
   WHERE p_inicio IS NOT NULL AND p_fim IS NOT NULL AND p_fim - p_inicio <= 366
$$;

-- Per account, a row for each day the account moved: its debits, credits and balance.
CREATE OR REPLACE FUNCTION fluxo_caixa_por_conta(p_empresa varchar, p_liquidado varchar, p_inicio date, p_fim date,
                                                 p_usuario varchar)
RETURNS TABLE (conta_id varchar(36), descricao varchar(50), data date, debito numeric(19,4), credito numeric(19,4),
               saldo numeric(19,4))
LANGUAGE sql STABLE AS $$
  WITH dia AS (
    SELECT l.conta_id, l.conta, l.data, sum(CASE WHEN l.valor_final < 0 THEN -l.valor_final ELSE 0 END) AS debito,
           sum(CASE WHEN l.valor_final > 0 THEN l.valor_final ELSE 0 END) AS credito
      FROM fluxo_caixa_lancamentos(p_empresa, p_liquidado, p_inicio, p_fim, p_usuario) l
     WHERE p_fim - p_inicio <= 366
     GROUP BY l.conta_id, l.conta, l.data
  ), abertura AS (
    SELECT s.conta_id, sum(s.saldo) AS saldo
      FROM fluxo_caixa_saldo_anterior(p_empresa, p_liquidado, p_inicio, p_usuario) s GROUP BY s.conta_id
  )
  SELECT dia.conta_id, dia.conta, dia.data, dia.debito::numeric(19,4), dia.credito::numeric(19,4),
         (coalesce(a.saldo, 0) + sum(dia.credito - dia.debito)
            OVER (PARTITION BY dia.conta_id ORDER BY dia.data))::numeric(19,4)
    FROM dia LEFT JOIN abertura a ON a.conta_id IS NOT DISTINCT FROM dia.conta_id
$$;

-- An account the caller may see in at least one of the companies it belongs to.
CREATE OR REPLACE FUNCTION conta_visivel_usuario(p_conta varchar, p_usuario varchar)
RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT EXISTS (SELECT 1 FROM conta_por_empresa e
                  WHERE e.conta_id = p_conta
                    AND p_conta IN (SELECT v.conta_id FROM contas_visiveis_usuario(e.empresa_id, p_usuario) v))
$$;

-- The purchases of a credit-card account with the card invoice each belongs to.
CREATE OR REPLACE FUNCTION movimento_cartao_credito(p_conta varchar, p_usuario varchar)
RETURNS TABLE (financeiro_id varchar(36), fatura_cartao_id varchar(36), conta varchar(50), data date,
               numero varchar(10), vencimento date, liquidacao date, pessoa varchar(50), descricao varchar(50),
               valor numeric(19,4), venda_numero text, venda_id varchar(36), conta_movimento_id varchar(36))
LANGUAGE sql STABLE AS $$
  SELECT cm.financeiro_id, cm.fatura_cartao_id, c.descricao, cm.data, f.numero, fc.vencimento, fc.liquidacao,
         p.nome::varchar(50), coalesce(nullif(f.descricao, ''), nullif(cm.descricao, ''), '')::varchar(50),
         cm.valor::numeric(19,4), v.numero::text, f.venda_id, cm.conta_movimento_id
    FROM conta_movimento cm
    JOIN conta c ON c.conta_id = cm.conta_id
    LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id
    LEFT JOIN financeiro fc ON fc.financeiro_id = cm.fatura_cartao_id
    LEFT JOIN pessoa p ON p.pessoa_id = f.pessoa_id
    LEFT JOIN vendas v ON v.id = f.venda_id
   WHERE cm.conta_id = p_conta AND c.tipo = 'CCR' AND (cm.financeiro_id IS NULL OR f.cancelado = '0')
     AND conta_visivel_usuario(p_conta, p_usuario)
$$;

-- Every movement of the accounts the caller may see: of entries (not deleted) and transfers. Read
-- as its caller, so that the tables' row policies hold on him.
CREATE OR REPLACE VIEW movimentacoes WITH (security_invoker = true) AS
  SELECT cm.conta_movimento_id, cm.conta_id, cm.financeiro_id, cm.forma_pagamento_id, cm.data, f.numero,
         v.numero AS numero_venda, f.fatura_numero,
         coalesce(e.nome, (SELECT min(ee.nome) FROM conta_por_empresa ce JOIN empresa ee ON ee.empresa_id = ce.empresa_id
                            WHERE ce.conta_id = cm.conta_id))::varchar(50) AS empresa_nome,
         c.descricao AS conta, fp.nome AS forma_pagamento, p.nome::varchar(50) AS pessoa_nome,
         coalesce(nullif(p.cnpj, ''), p.cpf)::varchar(14) AS pessoa_documento,
         coalesce(nullif(cm.descricao, ''), f.descricao)::varchar(250) AS descricao,
         coalesce(nullif(f.documento, ''), cm.documento)::varchar(50) AS documento,
         cm.cheque_numero, cm.banco::varchar(3) AS cheque_banco, cm.cpf_cnpj AS cheque_cpf_cnpj,
         cm.autorizacao_cartao::varchar(20) AS autorizacao_cartao, cm.cartao_operadora::varchar(20) AS cartao_operadora,
         cm.cartao_ultimos_digitos, cm.moeda_financeiro AS moeda_origem, cm.valor_origem::float8 AS valor_origem,
         cm.cambio::float8 AS cambio, cm.cambio_referencia::numeric(19,4) AS cambio_referencia, c.moeda,
         cm.valor::numeric(19,4) AS valor
    FROM conta_movimento cm
    JOIN conta c ON c.conta_id = cm.conta_id
    LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id
    LEFT JOIN empresa e ON e.empresa_id = f.empresa_id
    LEFT JOIN forma_pagamento fp ON fp.forma_pagamento_id = cm.forma_pagamento_id
    LEFT JOIN pessoa p ON p.pessoa_id = f.pessoa_id
    LEFT JOIN vendas v ON v.id = f.venda_id
   WHERE cm.financeiro_id IS NULL OR f.cancelado = '0';
