-- Demo sale whose card payments print as debit authorisations (sale number 97001): Fernanda
-- bought flights of Azul Celeste for herself and Gustavo and a Mar Aberto package for Helena,
-- sold through Rota Sul. R$ 900,00 went on her card straight to the suppliers in three
-- instalments over both lines (the card number is written encrypted by the server at start-up,
-- with its key); R$ 100,00 more in one instalment on the flights, with no card number recorded.
-- The head office keeps its own debit-authorisation text; the beach branch has none, so the
-- web API's suggestion is fetched the first time it prints one.
INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, telefone, telefone_celular, email) VALUES
  (md5('autorizacao-debito-pagante')::uuid::text, 'Fernanda Lima Rocha', 'F', '52998224725', '1133224455',
   '11987650001', 'fernanda.rocha@example.com')
ON CONFLICT DO NOTHING;
INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES
  (md5('demo-financeiro-venda-representante')::uuid::text, 'Rota Sul Representações', 'J')
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final, saldo)
SELECT md5('autorizacao-debito-venda')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
       md5('autorizacao-debito-pagante')::uuid::text, 97001, current_date - 3,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 1150, 1150, 150
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('autorizacao-debito-pagante')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, representacao_id,
                             representante_id, tipo, data_inicio, data_fim, documento, passageiros, valor_unitario,
                             total_produtos, status)
SELECT v.id, md5('autorizacao-debito-venda')::uuid::text, v.produto, v.fornecimento, v.fornecedor, v.representacao,
       v.representante, v.tipo, current_date + 40, current_date + 47, v.documento, '1', v.valor, v.valor, 0
  FROM (VALUES
    (md5('autorizacao-debito-linha-aereo')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a',
     md5('fornecimento-aereo-azul')::uuid::text, md5('fornecedor-aerea-azul-celeste')::uuid::text::char(36),
     NULL::varchar(36), NULL::char(36), 'PA', 'AC-97001', 600::numeric),
    (md5('autorizacao-debito-linha-pacote')::uuid::text, 'b42f0434-9c36-46ed-96cb-f5c81f025599',
     md5('fornecimento-outros-mar-aberto')::uuid::text, md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36),
     md5('demo-financeiro-representacao')::uuid::text::varchar(36),
     md5('demo-financeiro-venda-representante')::uuid::text::char(36), 'OU', 'MA-97001', 550::numeric)
  ) AS v (id, produto, fornecimento, fornecedor, representacao, representante, tipo, documento, valor)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('autorizacao-debito-venda')::uuid::text)
   AND EXISTS (SELECT 1 FROM representacao WHERE representacao_id = md5('demo-financeiro-representacao')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, passageiro_nome, valor,
                                         valor_total)
SELECT p.id, p.linha, p.nome, p.valor, p.valor
  FROM (VALUES
    (md5('autorizacao-debito-pax-fernanda')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text,
     'Fernanda Lima Rocha', 300::numeric),
    (md5('autorizacao-debito-pax-gustavo')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text,
     'Gustavo Lima Rocha', 300::numeric),
    (md5('autorizacao-debito-pax-helena')::uuid::text, md5('autorizacao-debito-linha-pacote')::uuid::text,
     'Helena Lima Rocha', 550::numeric)
  ) AS p (id, linha, nome, valor)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = p.linha)
ON CONFLICT DO NOTHING;

-- The two card payments paid straight to the suppliers.
INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, parcelas, validade, nome, operadora, moeda, valor,
                                       pessoa_id, vencimento, forma_pagamento_id, cliente_fornecedor,
                                       cartao_ultimos_digitos, pagante_id)
SELECT p.id, p.parcelas, p.validade, p.nome, p.operadora, 'BRL', p.valor, p.pessoa, current_date - 3,
       '348e3bd9-7e6a-47cf-a387-8e685996a56f', 'F', p.final, md5('autorizacao-debito-pagante')::uuid::text
  FROM (VALUES
    (md5('autorizacao-debito-cartao')::uuid::text, 3, '2029-06-30'::date, 'FERNANDA L ROCHA', 'Visa', 900::numeric,
     md5('demo-financeiro-venda-representante')::uuid::text::char(36), '1111'),
    (md5('autorizacao-debito-sem-numero')::uuid::text, 1, NULL::date, NULL, 'MasterCard', 100::numeric,
     md5('fornecedor-aerea-azul-celeste')::uuid::text::char(36), NULL)
  ) AS p (id, parcelas, validade, nome, operadora, valor, pessoa, final)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('autorizacao-debito-venda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor,
                             pessoa_id, vencimento, produto, financeiro_item_pagamento_id, forma_pagamento_id)
SELECT i.id, i.linha, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', i.lado, i.tipo, i.valor, i.pessoa, current_date - 3,
       i.produto, i.pagamento, CASE WHEN i.pagamento IS NOT NULL THEN '348e3bd9-7e6a-47cf-a387-8e685996a56f' END
  FROM (VALUES
    (md5('autorizacao-debito-item-aereo-cartao')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text, 'C',
     'FAT', 500::numeric, md5('autorizacao-debito-pagante')::uuid::text::char(36), 'Aéreo',
     md5('autorizacao-debito-cartao')::uuid::text),
    (md5('autorizacao-debito-item-pacote-cartao')::uuid::text, md5('autorizacao-debito-linha-pacote')::uuid::text, 'C',
     'FAT', 400::numeric, md5('autorizacao-debito-pagante')::uuid::text::char(36), 'Outros',
     md5('autorizacao-debito-cartao')::uuid::text),
    (md5('autorizacao-debito-item-aereo-sem-numero')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text,
     'C', 'FAT', 100::numeric, md5('autorizacao-debito-pagante')::uuid::text::char(36), 'Aéreo',
     md5('autorizacao-debito-sem-numero')::uuid::text),
    (md5('autorizacao-debito-item-pacote-saldo')::uuid::text, md5('autorizacao-debito-linha-pacote')::uuid::text, 'C',
     'SAL', 150::numeric, md5('autorizacao-debito-pagante')::uuid::text::char(36), 'Outros', NULL),
    (md5('autorizacao-debito-forn-aereo-cartao')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text, 'F',
     'FAT', -500::numeric, md5('fornecedor-aerea-azul-celeste')::uuid::text::char(36), 'Aéreo',
     md5('autorizacao-debito-cartao')::uuid::text),
    (md5('autorizacao-debito-forn-pacote-cartao')::uuid::text, md5('autorizacao-debito-linha-pacote')::uuid::text, 'F',
     'FAT', -400::numeric, md5('demo-financeiro-venda-representante')::uuid::text::char(36), 'Outros',
     md5('autorizacao-debito-cartao')::uuid::text),
    (md5('autorizacao-debito-forn-aereo-sem-numero')::uuid::text, md5('autorizacao-debito-linha-aereo')::uuid::text,
     'F', 'FAT', -100::numeric, md5('fornecedor-aerea-azul-celeste')::uuid::text::char(36), 'Aéreo',
     md5('autorizacao-debito-sem-numero')::uuid::text)
  ) AS i (id, linha, lado, tipo, valor, pessoa, produto, pagamento)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = i.linha)
ON CONFLICT DO NOTHING;

INSERT INTO param (nome, empresa_id, usuario_id, valor, dados)
SELECT 'TextoAutorizacaoDebito', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', NULL, NULL,
       convert_to('Esta autorização vale somente para a venda indicada. Confira os dados do cartão com um documento '
                  'do titular e guarde esta via assinada junto com a venda.', 'UTF8')
 WHERE NOT EXISTS (SELECT 1 FROM param WHERE nome = 'TextoAutorizacaoDebito'
                   AND empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' AND usuario_id IS NULL);
