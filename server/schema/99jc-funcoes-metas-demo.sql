-- Demo roles and goals for the roles and goals screens: last year's monthly goals of the three
-- demo salespeople (this year's are in 99jb-comissoes-calculo-demo.sql), and an agency role of
-- its own, "Gerente de Vendas", commissioned over two salespeople and the central company, held
-- by one manager under the senior plan with this year's goals.
INSERT INTO meta (meta_id, funcao_pessoa_pessoa_id, ano, mes_01, mes_02, mes_03, mes_04, mes_05, mes_06, mes_07, mes_08,
                  mes_09, mes_10, mes_11, mes_12)
SELECT md5('meta-demo-vendedor-anterior-' || m.n)::uuid::text, md5('funcao-demo-vendedor-' || m.n)::uuid::text,
       extract(year FROM current_date)::int - 1, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v + 2000
  FROM (VALUES (0, 18000), (1, 9000), (2, 12000)) AS m (n, v)
 WHERE EXISTS (SELECT 1 FROM funcao_pessoa_pessoa WHERE funcao_pessoa_pessoa_id = md5('funcao-demo-vendedor-' || m.n)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO funcao_pessoa (funcao_pessoa_id, descricao, vendedor, intermediario, sistema) VALUES
  (md5('funcao-demo-gerente')::uuid::text, 'Gerente de Vendas', '0', '0', '0')
ON CONFLICT DO NOTHING;

INSERT INTO funcao_pessoa_sobre (funcao_pessoa_sobre_id, funcao_pessoa_id, pessoa_id, empresa)
SELECT md5('funcao-demo-gerente-sobre-' || s.chave)::uuid::text, md5('funcao-demo-gerente')::uuid::text, s.pessoa, s.empresa
  FROM (VALUES ('vendedor-0', md5('vendas-demo-vendedor-0')::uuid::text, '0'),
               ('vendedor-1', md5('vendas-demo-vendedor-1')::uuid::text, '0'),
               ('central', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', '1')) AS s (chave, pessoa, empresa)
 WHERE s.empresa = '1' OR EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = s.pessoa)
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, tipo, email) VALUES
  (md5('funcoes-demo-gerente')::uuid::text, 'Otávio Rezende', 'F', 'otavio.rezende@example.com')
ON CONFLICT DO NOTHING;

INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_pessoa_id, funcao_pessoa_id, plano_comissao_id, pessoa_id, data_inicio)
SELECT md5('funcao-demo-gerente-otavio')::uuid::text, md5('funcao-demo-gerente')::uuid::text,
       md5('plano-comissao-demo-senior')::uuid::text, md5('funcoes-demo-gerente')::uuid::text, DATE '2022-03-01'
ON CONFLICT DO NOTHING;

INSERT INTO meta (meta_id, funcao_pessoa_pessoa_id, ano, mes_01, mes_02, mes_03, mes_04, mes_05, mes_06, mes_07, mes_08,
                  mes_09, mes_10, mes_11, mes_12)
SELECT md5('meta-demo-gerente-otavio')::uuid::text, md5('funcao-demo-gerente-otavio')::uuid::text,
       extract(year FROM current_date)::int, 40000, 40000, 42000, 42000, 45000, 45000, 45000, 45000, 48000, 48000, 50000,
       55000
ON CONFLICT DO NOTHING;
