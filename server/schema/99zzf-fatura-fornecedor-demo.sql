-- Demo for the supplier-invoice generation: open supplier items of two suppliers and a
-- representative, in reais and dollars, of an open and of a closed sale, in both companies. The
-- open sale's flight is an item to invoice ("FAT") with DU and RAV fees and two passengers; the
-- package supplier has items in both companies. Sale numbers 99701 and 99702 are kept for these.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, valor_final)
SELECT v.id, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', md5('demo-financeiro-venda-marcos')::uuid::text, v.numero,
       current_date - v.dias, v.empresa, v.situacao, v.total, v.total
  FROM (VALUES
    (md5('fatura-fornecedor-demo-venda-aberta')::uuid::text, 99701, 6, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'A', 2480::numeric),
    (md5('fatura-fornecedor-demo-venda-fechada')::uuid::text, 99702, 25, '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', 'F', 3900::numeric)
  ) AS v(id, numero, dias, empresa, situacao, total)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, representacao_id,
                             representante_id, tipo, data_inicio, data_fim, documento, passageiros, valor_unitario,
                             total_produtos, total_cliente, taxa_du, taxa_rav, destino, status)
SELECT p.id, p.venda, p.produto, p.fornecimento, p.fornecedor, p.representacao, p.representante, p.tipo,
       current_date + p.inicio, current_date + p.inicio + 7, p.documento, p.passageiros, p.valor, p.valor, p.valor + p.du + p.rav,
       p.du, p.rav, p.destino, 0
  FROM (VALUES
    (md5('fatura-fornecedor-demo-voo')::uuid::text, md5('fatura-fornecedor-demo-venda-aberta')::uuid::text,
     '39476d8f-d375-4daa-94ea-4136da2be63a'::char(36), md5('fornecimento-aereo-azul')::uuid::text::char(36),
     md5('fornecedor-aerea-azul-celeste')::uuid::text::char(36), NULL::char(36), NULL::char(36), 'PT', 'LOC7Q2', '1',
     2400::numeric, 50::numeric, 30::numeric, 'Nacional', 14),
    (md5('fatura-fornecedor-demo-pacote')::uuid::text, md5('fatura-fornecedor-demo-venda-fechada')::uuid::text,
     'b42f0434-9c36-46ed-96cb-f5c81f025599'::char(36), md5('fornecimento-outros-mar-aberto')::uuid::text::char(36),
     md5('fornecedor-operadora-mar-aberto')::uuid::text::char(36), md5('demo-financeiro-representacao')::uuid::text::char(36),
     md5('demo-financeiro-venda-representante')::uuid::text::char(36), 'OU', 'MA-99702', '0', 3900::numeric, 0::numeric,
     0::numeric, 'Internacional', 40)
  ) AS p(id, venda, produto, fornecimento, fornecedor, representacao, representante, tipo, documento, passageiros,
         valor, du, rav, destino, inicio)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = p.venda)
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, tipo, cpf) VALUES
  (md5('fatura-fornecedor-demo-helena')::uuid::text, 'Helena Duarte Campos', 'F', '31844290715')
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, passageiro_nome,
                                         documento, valor, total_taxas, taxa_du, taxa_rav)
SELECT md5('fatura-fornecedor-demo-passageiro-' || x.n)::uuid::text, md5('fatura-fornecedor-demo-voo')::uuid::text,
       md5(x.pessoa)::uuid::text, x.nome, x.documento, 1200, 60, 25, 15
  FROM (VALUES (1, 'demo-financeiro-venda-marcos', 'MARCOS VIEIRA CAMPOS', '274.158.369-28'),
               (2, 'fatura-fornecedor-demo-helena', 'HELENA DUARTE CAMPOS', '318.442.907-15')) AS x(n, pessoa, nome, documento)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('fatura-fornecedor-demo-voo')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, empresa_id, pessoa_id, descricao, produto, cliente_fornecedor, tipo,
                             moeda, valor, vencimento, emissao, vendas_produtos_id)
SELECT md5('fatura-fornecedor-demo-item-' || i.chave)::uuid::text, i.empresa, i.pessoa, i.descricao, i.produto, 'F', i.tipo,
       i.moeda, i.valor, current_date + i.dias, current_date - 2, i.vp
  FROM (VALUES
    ('voo', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-aerea-azul-celeste')::uuid::text,
     'Passagens LOC7Q2', 'Passagem Aérea', 'FAT', 'BRL', -2400::numeric, 12, md5('fatura-fornecedor-demo-voo')::uuid::text),
    ('voo-reembolso', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-aerea-azul-celeste')::uuid::text,
     'Reembolso de taxa LOC7Q2', 'Passagem Aérea', 'RMB', 'BRL', 90::numeric, 12, md5('fatura-fornecedor-demo-voo')::uuid::text),
    ('pacote-usd', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', md5('fornecedor-operadora-mar-aberto')::uuid::text,
     'Pacote MA-99702', 'Pacote', 'FAT', 'USD', -700::numeric, 20, md5('fatura-fornecedor-demo-pacote')::uuid::text),
    ('pacote-brl', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-operadora-mar-aberto')::uuid::text,
     'Traslados MA-99702', 'Pacote', 'FAT', 'BRL', -350::numeric, 8, md5('fatura-fornecedor-demo-pacote')::uuid::text),
    ('representante', '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22', md5('demo-financeiro-venda-representante')::uuid::text,
     'Comissão de representação MA-99702', 'Pacote', 'FAT', 'BRL', 312::numeric, 15, md5('fatura-fornecedor-demo-pacote')::uuid::text)
  ) AS i(chave, empresa, pessoa, descricao, produto, tipo, moeda, valor, dias, vp)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = i.vp)
ON CONFLICT DO NOTHING;
