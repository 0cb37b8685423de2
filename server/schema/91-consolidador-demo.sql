-- The consolidator's demo partners: an agency that sells through the consolidator and names
-- its promoter, and a supplier abroad whose air tickets are bought in dollars.
INSERT INTO pessoa (pessoa_id, nome, tipo, email) VALUES
  (md5('consolidador-demo-promotor')::uuid::text, 'Renata Albuquerque', 'F', 'renata@consolidadora.com.br')
ON CONFLICT DO NOTHING;
INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cnpj, promotor_id) VALUES
  (md5('consolidador-demo-intermediario')::uuid::text, 'Rota Certa Turismo', 'Rota Certa Agência de Viagens Ltda.', 'J',
   NULL, md5('consolidador-demo-promotor')::uuid::text),
  (md5('consolidador-demo-fornecedor-usd')::uuid::text, 'Atlantic Wings', 'Atlantic Wings Air Transport Inc.', 'J',
   NULL, NULL)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, descricao, percentual_comissao) VALUES
  (md5('consolidador-demo-fornecimento-usd')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a',
   md5('consolidador-demo-fornecedor-usd')::uuid::text, 'Tarifas em dólar', 7)
ON CONFLICT DO NOTHING;
