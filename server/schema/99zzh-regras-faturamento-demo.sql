-- Demo billing rules: a client invoiced monthly, a supplier in two custom ranges and a
-- representative fortnightly. No rule names a product, so no supply is held by them.
INSERT INTO regra_faturamento_pessoa (regra_faturamento_pessoa_id, pessoa_id, pessoa_tipo)
SELECT r.id, p.pessoa_id, r.tipo
  FROM (VALUES
    (md5('regra-faturamento-demo-marina')::uuid::text, md5('cliente-financeiro-marina')::uuid::text, 'C'),
    (md5('regra-faturamento-demo-imobiliaria')::uuid::text, md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'F'),
    (md5('regra-faturamento-demo-representante')::uuid::text, md5('demo-financeiro-venda-representante')::uuid::text, 'R')
  ) AS r (id, pessoa, tipo)
  JOIN pessoa p ON p.pessoa_id = r.pessoa
ON CONFLICT DO NOTHING;

INSERT INTO regra_faturamento (regra_faturamento_id, regra_faturamento_pessoa_id, fechamento, prazo, faturar_por_data,
                               periodo_customizado, vencimento_periodo_customizado, descricao)
SELECT r.id, r.pessoa, r.fechamento, r.prazo, r.data, r.periodos, r.vencimentos, r.descricao
  FROM (VALUES
    (md5('regra-faturamento-demo-marina-mensal')::uuid::text, md5('regra-faturamento-demo-marina')::uuid::text,
     'MENSAL', 10, 'DV', NULL, NULL, 'Fatura Cliente'),
    (md5('regra-faturamento-demo-imobiliaria-periodos')::uuid::text, md5('regra-faturamento-demo-imobiliaria')::uuid::text,
     'CUSTOMIZADO', 0, 'DV', '1-15;16-31', '20;5', 'Fatura Fornecedor'),
    (md5('regra-faturamento-demo-representante-quinzenal')::uuid::text, md5('regra-faturamento-demo-representante')::uuid::text,
     'QUINZENAL', 5, 'DI', NULL, NULL, 'Fatura Fornecedor')
  ) AS r (id, pessoa, fechamento, prazo, data, periodos, vencimentos, descricao)
  WHERE EXISTS (SELECT 1 FROM regra_faturamento_pessoa WHERE regra_faturamento_pessoa_id = r.pessoa)
ON CONFLICT DO NOTHING;
