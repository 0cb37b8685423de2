-- Demo rows of the cheque printing: a Bradesco current account shared by the head office and the
-- branch, held by the head office (whose city prints beside the date), the branch's Itaú account
-- held by a person without a city,
-- and open payables of two persons, one in each company, due more than a year ahead (no period
-- of the lists and dashboards reaches them). Entry numbers 99961 on are kept for these rows.

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo)
VALUES (md5('cheques-demo-titular-sem-cidade')::uuid::text, 'Titular Sem Cidade', NULL, 'F'),
       (md5('cheques-demo-grafica')::uuid::text, 'Marcos Teixeira', 'Gráfica Litoral Impressos Ltda.', 'J'),
       (md5('cheques-demo-guia')::uuid::text, 'Renata Albuquerque Moura', NULL, 'F')
ON CONFLICT DO NOTHING;

INSERT INTO conta (conta_id, descricao, tipo, banco_id, agencia, numero, digito, titular_id, moeda)
VALUES (md5('cheques-demo-conta-compartilhada')::uuid::text, 'Bradesco - Cheques', 'CCO', 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c04',
        '2210', '445566', '1', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'BRL')
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES
  (md5('cheques-demo-conta-compartilhada')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'),
  (md5('cheques-demo-conta-compartilhada')::uuid::text, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')
ON CONFLICT DO NOTHING;
UPDATE conta SET titular_id = md5('cheques-demo-titular-sem-cidade')::uuid::text
 WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03' AND titular_id IS NULL;

INSERT INTO financeiro (financeiro_id, empresa_id, numero, descricao, vencimento, emissao, valor, valor_final,
                        movimento, moeda, pessoa_id, tipo, gerado_sistema)
VALUES
  (md5('cheques-demo-grafica-central')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', '99961',
   'Folhetos da temporada', current_date + 400, current_date, 1875.40, 1875.40, 'D', 'BRL',
   md5('cheques-demo-grafica')::uuid::text, 'normal', false),
  (md5('cheques-demo-guia-praia')::uuid::text, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', '99962',
   'Guia do passeio de escuna', current_date + 400, current_date, 320, 320, 'D', 'BRL',
   md5('cheques-demo-guia')::uuid::text, 'normal', false)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5('cheques-demo-cat-' || c.chave)::uuid::text, md5('cheques-demo-' || c.chave)::uuid::text,
       '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', c.valor, 'manual'
  FROM (VALUES ('grafica-central', 1875.40::numeric), ('guia-praia', 320)) AS c(chave, valor)
ON CONFLICT DO NOTHING;
