-- The demo branch is a CVC store: the integration on, statements imported from the start of
-- 2026, an FTP user of its own; a company that chose otherwise keeps its settings. The
-- salesperson code 10001 of its statements waits as the placeholder the statement import leaves
-- (a legal person named by the code) until the network's salesperson file fills it.
INSERT INTO param (nome, empresa_id, valor)
SELECT p.nome, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', p.valor
  FROM (VALUES ('CVC_Agencia', 'True'),
               ('CVC_UsuarioFTP', 'loja10001'),
               ('CVC_FTPPassivo', 'True'),
               ('CVC_InicioImportacaoExtratos', '01/01/2026'),
               ('CVC_InicioValidacaoFechamento', '2026-01-01')) AS p(nome, valor)
 WHERE EXISTS (SELECT 1 FROM empresa x WHERE x.empresa_id = '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')
   AND NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = p.nome
                      AND q.empresa_id = '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' AND q.usuario_id IS NULL)
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, codigo_cvc)
SELECT md5('demo-cvc-vendedor-10001')::uuid::text, '10001', '10001', 'J', 10001
 WHERE NOT EXISTS (SELECT 1 FROM pessoa o WHERE o.codigo_cvc = 10001)
ON CONFLICT DO NOTHING;
