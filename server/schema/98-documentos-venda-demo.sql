-- Demo sale whose documents are printed (sale, detailed sale, receipts, voucher): Beatriz and a
-- company pay it; it holds a product of every family, a cancelled lodging line, a deleted line,
-- a cancelled passenger, air segments, a product without passengers, and two client entries
-- with surcharge and discount lines added by hand (a third entry is cancelled). Sale number 98001
-- and these ids are kept for these rows.

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cpf, cnpj, endereco, numero, bairro, cep, cidade_id,
                    telefone, telefone_celular, email) VALUES
  (md5('docvenda-beatriz')::uuid::text, 'Beatriz Lemos Andrade', NULL, 'F', '11144477735', NULL, 'Rua Harmonia', '88',
   'Vila Madalena', '05435000', md5('cidade-BR-3550308')::uuid::text, '1132105544', '11991234567',
   'beatriz.andrade@example.com'),
  (md5('docvenda-valeverde')::uuid::text, 'Vale Verde', 'Vale Verde Engenharia Ltda.', 'J', NULL, '11444777000161',
   'Avenida Brigadeiro Faria Lima', '3900', 'Itaim Bibi', '04538132', md5('cidade-BR-3550308')::uuid::text,
   '1130456677', NULL, 'financeiro@valeverde.com.br'),
  (md5('docvenda-rafael')::uuid::text, 'Rafael Andrade', NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL),
  (md5('docvenda-lucia')::uuid::text, 'Lúcia Ferraz', NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL),
  (md5('docvenda-pousada')::uuid::text, 'Pousada Mar Azul', 'Mar Azul Hotelaria Ltda.', 'J', NULL, '22555888000177',
   'Rua da Praia', '12', 'Centro', '45990000', NULL, '7332881000', NULL, 'reservas@pousadamarazul.com.br')
ON CONFLICT DO NOTHING;

-- The demo's one hotel product (several named alike confuse the product pickers).
INSERT INTO produto (id, nome, tipo, passageiros, ativo) VALUES
  ('5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', 'Hospedagem', 'DH', '1', true),
  (md5('docvenda-produto-PT')::uuid::text, 'Pacote Terrestre', 'PT', '1', true),
  (md5('docvenda-produto-CM')::uuid::text, 'Cruzeiro', 'CM', '1', true),
  (md5('docvenda-produto-LV')::uuid::text, 'Locação de Veículo', 'LV', '1', true)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao) VALUES
  (md5('docvenda-fornecimento-DH')::uuid::text, '5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83',
   md5('docvenda-pousada')::uuid::text, 10),
  (md5('docvenda-fornecimento-PT')::uuid::text, md5('docvenda-produto-PT')::uuid::text,
   md5('fornecedor-operadora-mar-aberto')::uuid::text, 10),
  (md5('docvenda-fornecimento-CM')::uuid::text, md5('docvenda-produto-CM')::uuid::text,
   md5('fornecedor-operadora-mar-aberto')::uuid::text, 10),
  (md5('docvenda-fornecimento-LV')::uuid::text, md5('docvenda-produto-LV')::uuid::text,
   md5('fornecedor-operadora-mar-aberto')::uuid::text, 10)
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, total_taxas,
                    valor_final, total_desconto, observacoes)
SELECT md5('docvenda')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', md5('docvenda-beatriz')::uuid::text, 98001,
       current_date - 3, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'A', 7200, 150, 7350, 30,
       'Férias da família Andrade'
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text)
ON CONFLICT DO NOTHING;

-- Lines: status 0 active, 1 cancelled, 2 deleted.
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, valor_unitario, total_produtos, total_taxas, total_cliente,
                             status, data_cancelamento, descricao, observacoes, nome_pacote, nome_navio,
                             categoria_veiculo, tipo_acomodacao, total_desconto, taxa_cc_rav, taxa_cc_du,
                             saldo_excluido)
SELECT md5('docvenda-' || v.chave)::uuid::text, md5('docvenda')::uuid::text, v.produto, v.fornecimento, v.tipo,
       current_date + v.inicio, current_date + v.inicio + 6, v.documento, v.passageiros, v.valor, v.valor, v.taxas,
       v.valor + v.taxas, v.status, CASE WHEN v.status = 1 THEN current_date - 1 END, v.descricao, v.observacoes,
       v.pacote, v.navio, v.veiculo, v.acomodacao, v.desconto, v.cc_rav, v.cc_du, v.excluido
  FROM (VALUES
    ('PA', '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA', 29,
     'LOC98A', '1', 1800::numeric, 90::numeric, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0::numeric,
     12.5::numeric, 7.5::numeric, 0::numeric),
    ('DH', '5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', md5('docvenda-fornecimento-DH')::uuid::text, 'DH', 30,
     'RES-4471', '1', 1200::numeric, 0::numeric, 0, 'Café da manhã incluso', 'Check-in a partir das 14h', NULL, NULL,
     NULL, 'Suíte Vista Mar', 30::numeric, 0::numeric, 0::numeric, 0::numeric),
    ('DH-cancelada', '5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', md5('docvenda-fornecimento-DH')::uuid::text, 'DH', 31,
     'RES-4472', '1', 800::numeric, 0::numeric, 1, NULL, NULL, NULL, NULL, NULL, 'Quarto Standard', 0::numeric,
     0::numeric, 0::numeric, 0::numeric),
    ('PT', md5('docvenda-produto-PT')::uuid::text, md5('docvenda-fornecimento-PT')::uuid::text, 'PT', 32,
     'PKG-220', '1', 1500::numeric, 0::numeric, 0, NULL, NULL, 'Chapada Diamantina', NULL, NULL, NULL, 0::numeric,
     0::numeric, 0::numeric, 0::numeric),
    ('CM', md5('docvenda-produto-CM')::uuid::text, md5('docvenda-fornecimento-CM')::uuid::text, 'CM', 40,
     'CRZ-9', '1', 2000::numeric, 60::numeric, 0, NULL, NULL, NULL, 'Costa Serena', NULL, NULL, 0::numeric,
     0::numeric, 0::numeric, 0::numeric),
    ('LV', md5('docvenda-produto-LV')::uuid::text, md5('docvenda-fornecimento-LV')::uuid::text, 'LV', 33,
     'CAR-51', '1', 400::numeric, 0::numeric, 0, NULL, NULL, NULL, NULL, 'Econômico', NULL, 0::numeric,
     0::numeric, 0::numeric, 0::numeric),
    ('OU-excluida', '2160ffda-181a-44c4-b958-3cbf113f44a9', md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU',
     34, 'TRF-1', '1', 150::numeric, 0::numeric, 2, NULL, NULL, NULL, NULL, NULL, NULL, 0::numeric, 5::numeric,
     0::numeric, -150::numeric),
    ('OU', 'b42f0434-9c36-46ed-96cb-f5c81f025599', md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU', 35,
     'OUT-7', '0', 300::numeric, 0::numeric, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0::numeric, 0::numeric,
     0::numeric, 0::numeric)
  ) AS v (chave, produto, fornecimento, tipo, inicio, documento, passageiros, valor, taxas, status, descricao,
          observacoes, pacote, navio, veiculo, acomodacao, desconto, cc_rav, cc_du, excluido)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('docvenda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, passageiro_nome,
                                         valor, taxa1, taxa2, total_taxas, valor_total, valor_cliente,
                                         data_cancelamento)
SELECT md5('docvenda-pax-' || p.linha || '-' || p.pessoa)::uuid::text, md5('docvenda-' || p.linha)::uuid::text,
       md5('docvenda-' || p.pessoa)::uuid::text, p.nome, p.valor, p.taxa1, p.taxa2, p.taxa1 + p.taxa2,
       p.valor + p.taxa1 + p.taxa2, p.valor + p.taxa1 + p.taxa2, CASE WHEN p.cancelado THEN current_date - 1 END
  FROM (VALUES
    ('PA', 'beatriz', 'Beatriz Lemos Andrade', 900::numeric, 45::numeric, 0::numeric, false),
    ('PA', 'rafael', 'Rafael Andrade', 900::numeric, 45::numeric, 0::numeric, false),
    ('DH', 'beatriz', 'Beatriz Lemos Andrade', 600::numeric, 0::numeric, 0::numeric, false),
    ('DH', 'rafael', 'Rafael Andrade', 600::numeric, 0::numeric, 0::numeric, false),
    ('DH', 'lucia', 'Lúcia Ferraz', 0::numeric, 0::numeric, 0::numeric, true),
    ('DH-cancelada', 'beatriz', 'Beatriz Lemos Andrade', 800::numeric, 0::numeric, 0::numeric, false),
    ('PT', 'beatriz', 'Beatriz Lemos Andrade', 1500::numeric, 0::numeric, 0::numeric, false),
    ('CM', 'beatriz', 'Beatriz Lemos Andrade', 2000::numeric, 0::numeric, 60::numeric, false),
    ('LV', 'rafael', 'Rafael Andrade', 400::numeric, 0::numeric, 0::numeric, false),
    ('OU-excluida', 'beatriz', 'Beatriz Lemos Andrade', 150::numeric, 0::numeric, 0::numeric, false)
  ) AS p (linha, pessoa, nome, valor, taxa1, taxa2, cancelado)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docvenda-' || p.linha)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea,
                          voo_numero, classe)
SELECT md5('docvenda-trecho-' || t.n)::uuid::text, md5('docvenda-PA')::uuid::text, t.origem, t.destino,
       (current_date + t.dia) + t.hora, (current_date + t.dia) + t.hora + interval '3 hours', 'ACL', t.voo, 'Y'
  FROM (VALUES (1, 'GRU', 'SSA', 30, time '08:15', 3301), (2, 'SSA', 'GRU', 36, time '19:40', 3302))
       AS t (n, origem, destino, dia, hora, voo)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docvenda-PA')::uuid::text)
ON CONFLICT DO NOTHING;

-- Client entries: Beatriz by PIX (with a surcharge and a discount added by hand), the company by
-- bank slip, and a cancelled entry of Beatriz; plus an open item of 0 left out of the documents.
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, forma_pagamento_id, venda_id, tipo)
SELECT md5('docvenda-fin-' || f.chave)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Venda 98001',
       current_date + f.dias, current_date - 3, f.valor, f.valor, 'C', md5('docvenda-' || f.pessoa)::uuid::text,
       f.numero, f.cancelado, f.forma, md5('docvenda')::uuid::text, 'pagamento_venda'
  FROM (VALUES
    ('beatriz', 'beatriz', 4350::numeric, 5, '98101', '0', '5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a01'),
    ('valeverde', 'valeverde', 3000::numeric, 15, '98102', '0', 'f8e5441d-2082-4f3f-a507-38d6ad031654'),
    ('cancelado', 'beatriz', 500::numeric, 5, '98103', '1', 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998')
  ) AS f (chave, pessoa, valor, dias, numero, cancelado, forma)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('docvenda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, descricao, valor,
                                  origem)
SELECT md5('docvenda-cat-' || c.n)::uuid::text, md5('docvenda-fin-' || c.fin)::uuid::text,
       '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', c.tipo, c.descricao, c.valor, c.origem
  FROM (VALUES
    (1, 'beatriz', 'R', 'Venda 98001', 4300::numeric, 'venda'),
    (2, 'beatriz', 'R', 'Acréscimo', 80::numeric, 'manual'),
    (3, 'beatriz', 'D', 'Desconto', 30::numeric, ''),
    (4, 'valeverde', 'R', 'Venda 98001', 3000::numeric, 'venda'),
    (5, 'valeverde', 'D', 'Taxa do cartão', 12::numeric, 'taxa_cartao'),
    (6, 'cancelado', 'R', 'Acréscimo', 999::numeric, 'manual')
  ) AS c (n, fin, tipo, descricao, valor, origem)
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('docvenda-fin-' || c.fin)::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo,
                             valor, pessoa_id, vencimento, produto)
SELECT md5('docvenda-item-' || i.n)::uuid::text, CASE WHEN i.fin <> '' THEN md5('docvenda-fin-' || i.fin)::uuid::text END,
       md5('docvenda-' || i.linha)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'C', i.tipo, i.valor,
       md5('docvenda-' || i.pessoa)::uuid::text, current_date + 5, i.produto
  FROM (VALUES
    (1, 'beatriz', 'PA', 'DIN', 1890::numeric, 'beatriz', 'Passagem Aérea'),
    (2, 'beatriz', 'DH', 'DIN', 1170::numeric, 'beatriz', 'Hospedagem'),
    (3, 'beatriz', 'PT', 'DIN', 1290::numeric, 'beatriz', 'Pacote Terrestre'),
    (4, 'valeverde', 'PT', 'DIN', 210::numeric, 'valeverde', 'Pacote Terrestre'),
    (5, 'valeverde', 'CM', 'DIN', 2060::numeric, 'valeverde', 'Cruzeiro'),
    (6, 'valeverde', 'LV', 'DIN', 400::numeric, 'valeverde', 'Locação de Veículo'),
    (7, 'valeverde', 'OU', 'DIN', 330::numeric, 'valeverde', 'Outros'),
    (8, 'cancelado', 'OU', 'DIN', 500::numeric, 'beatriz', 'Outros'),
    (9, '', 'LV', 'SAL', 0::numeric, 'beatriz', 'Locação de Veículo')
  ) AS i (n, fin, linha, tipo, valor, pessoa, produto)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docvenda-' || i.linha)::uuid::text)
ON CONFLICT DO NOTHING;

-- The sale documents' settings of the head office.
INSERT INTO param (nome, empresa_id, usuario_id, valor)
SELECT p.nome, NULL, NULL, p.valor
  FROM (VALUES ('TituloAdicional1', 'Localizador'), ('TituloAdicional2', 'Centro de custo')) AS p (nome, valor)
 WHERE NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = p.nome)
ON CONFLICT DO NOTHING;
INSERT INTO param (nome, empresa_id, usuario_id, dados)
SELECT 'TextoRecibo', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', NULL,
       convert_to('O contratante declara conhecer as condições gerais de viagem da agência.', 'UTF8')
 WHERE NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = 'TextoRecibo'
                     AND q.empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11')
ON CONFLICT DO NOTHING;

-- Demo sale 98002 for the operation order: an air line paid by a supplier card in three
-- instalments (two items of the same card payment) and by an invoiced part above its agency fee,
-- with a cancelled item; a second air line whose invoiced items are exactly its fees.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, fee_agencia,
                    taxa_servico, valor_final)
SELECT md5('docop')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', md5('docvenda-beatriz')::uuid::text, 98002,
       current_date - 2, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'A', 1200, 100, 30, 1330
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, valor_unitario, total_produtos, total_cliente, fee_agencia,
                             taxa_servico, descricao, observacoes, status)
SELECT md5('docop-' || v.chave)::uuid::text, md5('docop')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a',
       md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date + v.inicio, current_date + v.inicio + 5,
       v.documento, '1', v.valor, v.valor, v.valor + v.fee + v.taxa, v.fee, v.taxa, v.descricao, v.observacoes, 0
  FROM (VALUES
    ('aereo', 45, 'LOC98B', 1200::numeric, 50::numeric, 0::numeric, 'Bagagem de 23 kg', 'Assento na janela'),
    ('aereo-faturado', 50, 'LOC98C', 0::numeric, 50::numeric, 30::numeric, NULL, NULL)
  ) AS v (chave, inicio, documento, valor, fee, taxa, descricao, observacoes)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('docop')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, passageiro_nome,
                                         valor, valor_total, valor_cliente)
SELECT md5('docop-pax-' || p.linha)::uuid::text, md5('docop-' || p.linha)::uuid::text,
       md5('docvenda-beatriz')::uuid::text, 'Beatriz Lemos Andrade', p.valor, p.valor, p.valor
  FROM (VALUES ('aereo', 1200::numeric), ('aereo-faturado', 0::numeric)) AS p (linha, valor)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docop-' || p.linha)::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea,
                          voo_numero, classe)
SELECT md5('docop-trecho')::uuid::text, md5('docop-aereo')::uuid::text, 'GRU', 'REC', (current_date + 45) + time '07:30',
       (current_date + 45) + time '10:45', 'ACL', 4410, 'Y'
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docop-aereo')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, parcelas, validade, nome, operadora, moeda, valor,
                                       pessoa_id, vencimento, forma_pagamento_id, cliente_fornecedor,
                                       cartao_ultimos_digitos, pagante_id)
SELECT md5('docop-cartao')::uuid::text, 3, '2028-09-30'::date, 'BEATRIZ L ANDRADE', 'Visa', 'BRL', 1000,
       md5('fornecedor-aerea-azul-celeste')::uuid::text, current_date - 2, '348e3bd9-7e6a-47cf-a387-8e685996a56f', 'F',
       '1111', md5('docvenda-beatriz')::uuid::text
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('docop')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, venda_id, tipo)
SELECT md5('docop-fin-' || f.chave)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Venda 98002',
       current_date + 10, current_date - 2, f.valor, f.valor, 'C', md5('docvenda-beatriz')::uuid::text, f.numero,
       f.cancelado, md5('docop')::uuid::text, 'pagamento_venda'
  FROM (VALUES ('fatura', 330::numeric, '98201', '0'), ('cancelado', 70::numeric, '98202', '1'))
       AS f (chave, valor, numero, cancelado)
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('docop')::uuid::text)
ON CONFLICT DO NOTHING;
-- Its category line, as every receivable a sale writes has one (an entry without any cannot be
-- cancelled, and so the sale could not be deleted).
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, descricao, valor,
                                  origem)
SELECT md5('docop-cat-fatura')::uuid::text, md5('docop-fin-fatura')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701',
       'R', 'Venda 98002', 330, 'venda'
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('docop-fin-fatura')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, financeiro_item_pagamento_id, vendas_produtos_id,
                             empresa_id, cliente_fornecedor, tipo, valor, pessoa_id, vencimento, produto,
                             forma_pagamento_id)
SELECT md5('docop-item-' || i.n)::uuid::text, CASE WHEN i.fin <> '' THEN md5('docop-fin-' || i.fin)::uuid::text END,
       CASE WHEN i.cartao THEN md5('docop-cartao')::uuid::text END, md5('docop-' || i.linha)::uuid::text,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'C', i.tipo, i.valor, md5('docvenda-beatriz')::uuid::text,
       current_date + 10, 'Passagem Aérea', CASE WHEN i.cartao THEN '348e3bd9-7e6a-47cf-a387-8e685996a56f' END
  FROM (VALUES
    (1, '', 'aereo', 'FAT', 600::numeric, true),
    (2, '', 'aereo', 'FAT', 400::numeric, true),
    (3, 'fatura', 'aereo', 'DIN', 250::numeric, false),
    (4, 'cancelado', 'aereo', 'DIN', 70::numeric, false),
    (5, 'fatura', 'aereo-faturado', 'DIN', 80::numeric, false)
  ) AS i (n, fin, linha, tipo, valor, cartao)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos WHERE vendas_produtos_id = md5('docop-' || i.linha)::uuid::text)
ON CONFLICT DO NOTHING;
