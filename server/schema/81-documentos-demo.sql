-- Demo rows of the company-headed documents (receipts, simplified invoices, the consolidator's
-- receipt): the head office's address and contacts under its logo, two clients, a guide paid by
-- the agency, receivables in BRL and USD, a card invoice with fees, a payable, a client invoice
-- whose items carry passengers, a supplier invoice, a settled invoice with two movements, and the
-- head office's invoice instructions. Entry numbers 81001 on are kept for these rows.

-- The head office prints its address, phone, website and e-mail below its name.
UPDATE pessoa SET razao_social = 'Agência Central Viagens e Turismo Ltda.', endereco = 'Avenida Paulista',
       numero = '1578', complemento = 'Conj. 42', bairro = 'Bela Vista', cep = '01310200',
       cidade_id = md5('cidade-BR-3550308')::uuid::text, telefone = '1132850000',
       website = 'www.agenciacentral.com.br', email = 'contato@agenciacentral.com.br'
 WHERE pessoa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' AND endereco IS NULL;
-- Its CNPJ went to a supplier of the demonstration that holds the same number.
UPDATE pessoa SET cnpj = '47058362000105'
 WHERE pessoa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' AND cnpj IS NULL
   AND NOT EXISTS (SELECT 1 FROM pessoa o WHERE o.cnpj = '47058362000105');

INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, rg, endereco, numero, complemento, bairro, cep, cidade_id,
                    telefone, telefone_celular, email)
VALUES
  (md5('documentos-cliente-helena')::uuid::text, 'Helena Duarte Moraes', 'F', '38172649509', '32.456.789-1',
   'Rua das Acácias', '245', 'Apto 31', 'Jardim Paulista', '01426001', md5('cidade-BR-3550308')::uuid::text,
   '1133334444', '11987654321', 'helena.moraes@example.com'),
  (md5('documentos-guia-rafael')::uuid::text, 'Rafael Teixeira Lima', 'F', '27461835955', NULL,
   'Rua Bocaiúva', '88', NULL, 'Centro', '88015530', md5('cidade-BR-4205407')::uuid::text,
   NULL, '48991234567', 'rafael.guia@example.com'),
  (md5('documentos-vendedora-lucia')::uuid::text, 'Lúcia Andrade', 'F', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'lucia@agenciacentral.com.br')
ON CONFLICT DO NOTHING;
-- The saleswoman of the demonstration's sales is in the salespeople register: the sale editor
-- lists her, and her sales save without picking another.
INSERT INTO vendedor (vendedor_id, ativo)
SELECT md5('documentos-vendedora-lucia')::uuid::text, true
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('documentos-vendedora-lucia')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, documento, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, observacoes, tipo, gerado_sistema, liquidacao,
                        fatura_numero)
VALUES
  -- Paid with a card: the card fee is a category of its own, left out of the receipt's amount.
  (md5('documentos-recibo-brl')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '81001', 'Pacote Serra Gaúcha - sinal', 'SG-204',
   current_date + 7, current_date, 1250, 1250, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text,
   'Sinal pago no cartão em 3 vezes.', 'normal', false, NULL, NULL),
  (md5('documentos-recibo-usd')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09', '81002', 'Passeios em Orlando', NULL,
   current_date + 12, current_date, 300, 300, 'C', 'USD', md5('documentos-cliente-helena')::uuid::text,
   NULL, 'normal', false, NULL, NULL),
  (md5('documentos-fatura-cartao')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', '81003', 'Fatura do cartão - viagens da equipe', NULL,
   current_date + 9, current_date, 845.30, 845.30, 'D', 'BRL', md5('fornecedor-financeiro-imobiliaria')::uuid::text,
   NULL, 'fatura_cartao_credito', true, NULL, NULL),
  (md5('documentos-pagar-guia')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '81004', 'Guia em Florianópolis - 2 diárias', NULL,
   current_date - 2, current_date - 10, 640, 640, 'D', 'BRL', md5('documentos-guia-rafael')::uuid::text,
   NULL, 'normal', false, current_date - 2, NULL),
  (md5('documentos-fatura-cliente')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '81005', 'Fatura de viagem - família Moraes', 'FAT-81005',
   current_date + 20, current_date, 2150, 2150, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text,
   NULL, 'fatura_cliente', true, NULL, 8105),
  (md5('documentos-fatura-fornecedor')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '81006', 'Fatura da operadora - março', 'MA-3391',
   current_date + 25, current_date, 1320, 1320, 'D', 'BRL', md5('fornecedor-operadora-mar-aberto')::uuid::text,
   NULL, 'fatura_fornecedor', true, NULL, NULL),
  (md5('documentos-fatura-liquidada')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '81007', 'Fatura de hospedagem - quitada', 'FAT-81007',
   current_date - 5, current_date - 30, 900, 900, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text,
   NULL, 'fatura_cliente', true, current_date - 5, 8107)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('documentos-recibo-brl-cat-1')::uuid::text, md5('documentos-recibo-brl')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1280, 'manual'),
  (md5('documentos-recibo-brl-cat-2')::uuid::text, md5('documentos-recibo-brl')::uuid::text,
   '126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2', 'D', 30, 'taxa_cartao'),
  (md5('documentos-recibo-usd-cat-1')::uuid::text, md5('documentos-recibo-usd')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 300, 'manual'),
  (md5('documentos-fatura-cartao-cat-1')::uuid::text, md5('documentos-fatura-cartao')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706', 'D', 820, 'manual'),
  (md5('documentos-fatura-cartao-cat-2')::uuid::text, md5('documentos-fatura-cartao')::uuid::text,
   '126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2', 'D', 25.30, 'taxa_cartao'),
  (md5('documentos-pagar-guia-cat-1')::uuid::text, md5('documentos-pagar-guia')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 640, 'manual'),
  (md5('documentos-fatura-cliente-cat-1')::uuid::text, md5('documentos-fatura-cliente')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 2150, 'fatura'),
  (md5('documentos-fatura-fornecedor-cat-1')::uuid::text, md5('documentos-fatura-fornecedor')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 1320, 'fatura'),
  (md5('documentos-fatura-liquidada-cat-1')::uuid::text, md5('documentos-fatura-liquidada')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 900, 'fatura')
ON CONFLICT DO NOTHING;

-- The sale behind the client invoice: a flight for two passengers and a travel insurance for one.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final)
VALUES (md5('documentos-venda')::uuid::text, md5('documentos-vendedora-lucia')::uuid::text,
        md5('documentos-cliente-helena')::uuid::text, 81001, current_date - 3,
        '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 2150, 2150)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, valor_unitario)
VALUES
  (md5('documentos-venda-aereo')::uuid::text, md5('documentos-venda')::uuid::text,
   '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA',
   current_date + 30, current_date + 37, 'LOC7KQ', '1', 1800),
  (md5('documentos-venda-seguro')::uuid::text, md5('documentos-venda')::uuid::text,
   '0fe9c36f-586d-48e9-b74f-25df4d532273', md5('fornecimento-seguro-horizonte')::uuid::text, 'SV',
   current_date + 30, current_date + 37, 'APL-55120', '1', 350)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, passageiro_nome,
                                         valor, valor_total)
VALUES
  (md5('documentos-venda-aereo-pax-1')::uuid::text, md5('documentos-venda-aereo')::uuid::text,
   md5('documentos-cliente-helena')::uuid::text, 'Helena Duarte Moraes', 900, 900),
  (md5('documentos-venda-aereo-pax-2')::uuid::text, md5('documentos-venda-aereo')::uuid::text,
   NULL, 'Caio Duarte Moraes', 900, 900),
  (md5('documentos-venda-seguro-pax-1')::uuid::text, md5('documentos-venda-seguro')::uuid::text,
   md5('documentos-cliente-helena')::uuid::text, 'Helena Duarte Moraes', 350, 350)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, vendas_produtos_id, descricao,
                             produto, cliente_fornecedor, tipo, moeda, valor, vencimento, emissao)
VALUES
  (md5('documentos-fatura-cliente-item-1')::uuid::text, md5('documentos-fatura-cliente')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('documentos-cliente-helena')::uuid::text,
   md5('documentos-venda-aereo')::uuid::text, 'Aéreo GRU-FLN ida e volta', 'Passagem Aérea', 'C', 'FAT', 'BRL', 1800,
   current_date + 20, current_date),
  (md5('documentos-fatura-cliente-item-2')::uuid::text, md5('documentos-fatura-cliente')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('documentos-cliente-helena')::uuid::text,
   md5('documentos-venda-seguro')::uuid::text, NULL, 'Seguro Viagem', 'C', 'FAT', 'BRL', 350,
   current_date + 20, current_date),
  (md5('documentos-fatura-fornecedor-item-1')::uuid::text, md5('documentos-fatura-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-operadora-mar-aberto')::uuid::text, NULL,
   'Cruzeiro costa brasileira - cabine dupla', 'Cruzeiro', 'F', 'FAT', 'BRL', 1320, current_date + 25, current_date),
  (md5('documentos-fatura-liquidada-item-1')::uuid::text, md5('documentos-fatura-liquidada')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('documentos-cliente-helena')::uuid::text, NULL,
   'Hospedagem Pousada do Farol - 3 diárias', 'Hotel', 'C', 'FAT', 'BRL', 900, current_date - 5, current_date - 30)
ON CONFLICT DO NOTHING;

-- The settled invoice was paid in two parts.
INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, descricao, valor,
                             valor_origem)
VALUES
  (md5('documentos-fatura-liquidada-mov-1')::uuid::text, md5('documentos-fatura-liquidada')::uuid::text,
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a01', current_date - 12,
   'Entrada por PIX', 400, 400),
  (md5('documentos-fatura-liquidada-mov-2')::uuid::text, md5('documentos-fatura-liquidada')::uuid::text,
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', current_date - 5,
   'Saldo em dinheiro', 500, 500)
ON CONFLICT DO NOTHING;

-- The instructions the head office prints on its client invoices.
INSERT INTO param (nome, empresa_id, usuario_id, valor, dados)
VALUES ('InstrucoesFatura', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', NULL, NULL,
        convert_to('Pagamento por PIX (chave financeiro@agenciacentral.com.br) ou depósito no Banco do Brasil, '
                   'agência 1234-5, conta 67890-1.', 'UTF8'))
ON CONFLICT DO NOTHING;
