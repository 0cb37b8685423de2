-- What the commission calculation of the demo sales (84-vendas-demo.sql) reads: an intermediary
-- on two closed sales of the central company, in the intermediary role under the standard plan,
-- this year's monthly goals of the three salespeople, and the role of the salesperson's
-- commissions already paid (99j-comissoes-demo.sql).
INSERT INTO pessoa (pessoa_id, nome, tipo, email) VALUES
  (md5('comissoes-demo-intermediaria')::uuid::text, 'Helena Prado', 'F', 'helena.prado@example.com')
ON CONFLICT DO NOTHING;

UPDATE vendas SET intermediario_id = md5('comissoes-demo-intermediaria')::uuid::text
 WHERE numero IN (84003, 84012) AND intermediario_id IS NULL;

INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_pessoa_id, funcao_pessoa_id, plano_comissao_id, pessoa_id, data_inicio)
SELECT md5('funcao-demo-intermediaria')::uuid::text, '32c878b4-291d-4b4a-9854-47212d172761',
       md5('plano-comissao-demo-padrao')::uuid::text, md5('comissoes-demo-intermediaria')::uuid::text, DATE '2020-01-01'
ON CONFLICT DO NOTHING;

INSERT INTO meta (meta_id, funcao_pessoa_pessoa_id, ano, mes_01, mes_02, mes_03, mes_04, mes_05, mes_06, mes_07, mes_08,
                  mes_09, mes_10, mes_11, mes_12)
SELECT md5('meta-demo-vendedor-' || m.n)::uuid::text, md5('funcao-demo-vendedor-' || m.n)::uuid::text,
       extract(year FROM current_date)::int, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v, m.v
  FROM (VALUES (0, 20000), (1, 10000), (2, 15000)) AS m (n, v)
 WHERE EXISTS (SELECT 1 FROM funcao_pessoa_pessoa WHERE funcao_pessoa_pessoa_id = md5('funcao-demo-vendedor-' || m.n)::uuid::text)
ON CONFLICT DO NOTHING;

UPDATE vendas_comissao SET funcao_pessoa_id = 'f453b283-750d-4c5d-a493-a6bf8064090e'
 WHERE vendas_comissao_id IN (SELECT md5('comissoes-demo-marcos-' || n)::uuid::text FROM unnest(ARRAY[84006, 84003, 84001]) n)
   AND funcao_pessoa_id IS NULL;
