-- Demonstration of the global change log: entries of registers with and without a company, a
-- transfer, a record deleted since and a table no register lists. Kept once by their texts.
INSERT INTO log (log_id, pessoa_id, log_acao, descricao, origem, empresa_id)
SELECT v.registro, md5('vendas-demo-vendedor-1')::uuid::text, v.acao, v.descricao, v.origem, v.empresa
  FROM (VALUES
    (md5('vendas-demo-cliente-1')::uuid::text, 'Edição', 'Log demo: E-mail de "" para "ricardo@example.com"', 'pessoa', NULL::char(36)),
    (md5('rv-demo-venda-99401')::uuid::text, 'Inserção', 'Log demo: venda 99401 incluída', 'vendas', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
    (md5('log-demo-venda-excluida')::uuid::text, 'Exclusão', 'Log demo: venda 99499 excluída', 'vendas', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22'),
    (md5('log-demo-transferencia')::uuid::text, 'Inserção', 'Log demo: transferência entre contas', 'conta_movimento', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
    (md5('log-demo-sem-modulo')::uuid::text, 'Edição', 'Log demo: tabela sem cadastro', 'tabela_sem_modulo', NULL)
  ) AS v (registro, acao, descricao, origem, empresa)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-vendedor-1')::uuid::text)
   AND NOT EXISTS (SELECT 1 FROM log l WHERE l.log_id = v.registro AND l.descricao = v.descricao);
