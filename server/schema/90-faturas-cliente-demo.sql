-- Demo rows of the client-invoice documents: a client invoice of a public research institute that
-- withholds the federal taxes of Lei 9.430 art. 64, with an air ticket for two passengers and its
-- legs, a hotel stay, a travel insurance without passengers and a refunded ticket, over two cost
-- centres. Entry number 90001, invoice 9001 and sales 90001 on are kept for these rows.

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, cnpj, ie, endereco, numero, bairro, cep, cidade_id,
                    telefone, email)
VALUES
  (md5('faturas-cliente-instituto')::uuid::text, 'Instituto Paulista de Pesquisas',
   'Instituto Paulista de Pesquisas Aplicadas', 'J', '61888999000172', 'Isento', 'Rua da Consolação', '930',
   'Consolação', '01302000', md5('cidade-BR-3550308')::uuid::text, '1131204400', 'compras@ipp.example.org'),
  (md5('faturas-cliente-hotel')::uuid::text, 'Hotel Vista do Lago', NULL, 'J', '44555666000103', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

-- The demo's one hotel product (several named alike confuse the product pickers).
INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo)
VALUES ('5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', 'Hospedagem', 'DH', '1', '0', true)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao, codigo_cia_aerea)
VALUES (md5('faturas-cliente-fornecimento-hotel')::uuid::text, '5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83',
        md5('faturas-cliente-hotel')::uuid::text, 10, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, total_taxas, taxa_du,
                    taxa_servico, valor_final)
VALUES
  (md5('faturas-cliente-venda')::uuid::text, md5('documentos-vendedora-lucia')::uuid::text,
   md5('faturas-cliente-instituto')::uuid::text, 90001, current_date - 6, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   3380, 300, 100, 60, 3594.48),
  (md5('faturas-cliente-venda-reembolso')::uuid::text, md5('documentos-vendedora-lucia')::uuid::text,
   md5('faturas-cliente-instituto')::uuid::text, 90002, current_date - 40, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   350, 0, 0, 0, 350)
ON CONFLICT DO NOTHING;

-- The air ticket and the hotel carry retentions on their value, the DU fee and the service fee:
-- invoiced 2000 + 300 + 100 - 117 - 9.45 and 1200 + 60 - 113.40 - 5.67.
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, quantidade, diarias, regime, categoria_quarto, tipo_acomodacao,
                             descricao, numero_externo, observacoes, total_produtos, total_taxas, taxa_du,
                             taxa_servico, total_cliente,
                             retencao_sobre_valor, ir_valor, csll_valor, pis_valor, cofins_valor,
                             percentual_sobre_valor, percentual_ir_valor, percentual_csll_valor, percentual_pis_valor,
                             percentual_cofins_valor,
                             retencao_sobre_tx_durav, ir_tx_durav, csll_tx_durav, pis_tx_durav, cofins_tx_durav,
                             percentual_sobre_tx_durav, percentual_ir_tx_durav, percentual_csll_tx_durav,
                             percentual_pis_tx_durav, percentual_cofins_tx_durav,
                             retencao_sobre_tx_servico, ir_tx_servico, csll_tx_servico, pis_tx_servico,
                             cofins_tx_servico, percentual_sobre_tx_servico, percentual_ir_tx_servico,
                             percentual_csll_tx_servico, percentual_pis_tx_servico, percentual_cofins_tx_servico)
VALUES
  (md5('faturas-cliente-aereo')::uuid::text, md5('faturas-cliente-venda')::uuid::text,
   '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA',
   current_date + 13, current_date + 18, 'QX7PLM', '1', 2, NULL, NULL, NULL, NULL,
   'Bagagem de 23 kg incluída', 'OC-2026-118', 'Congresso de biotecnologia em Recife', 2000, 300, 100, 0, 2400,
   117, 24, 20, 13, 60, 5.85, 1.2, 1, 0.65, 3,
   9.45, 4.8, 1, 0.65, 3, 9.45, 4.8, 1, 0.65, 3,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (md5('faturas-cliente-hospedagem')::uuid::text, md5('faturas-cliente-venda')::uuid::text,
   '5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', md5('faturas-cliente-fornecimento-hotel')::uuid::text, 'DH',
   current_date + 14, current_date + 17, 'RES-44021', '1', 1, 3, 'Café da manhã', 'Luxo', 'Single',
   NULL, 'OC-2026-119', NULL, 1200, 0, 0, 60, 1260,
   113.40, 57.60, 12, 7.80, 36, 9.45, 4.8, 1, 0.65, 3,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   5.67, 2.88, 0.60, 0.39, 1.80, 9.45, 4.8, 1, 0.65, 3),
  (md5('faturas-cliente-seguro')::uuid::text, md5('faturas-cliente-venda')::uuid::text,
   '0fe9c36f-586d-48e9-b74f-25df4d532273', md5('fornecimento-seguro-horizonte')::uuid::text, 'SV',
   current_date + 15, current_date + 18, 'APL-90213', '0', 2, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, 180, 0, 0, 0, 180,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (md5('faturas-cliente-reembolso')::uuid::text, md5('faturas-cliente-venda-reembolso')::uuid::text,
   '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA',
   current_date - 20, current_date - 18, 'RF3KDA', '1', 1, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, 350, 0, 0, 0, 350,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id,
                                         passageiro_nome, documento, valor, valor_cliente, taxa1, taxa2, total_taxas,
                                         valor_total, centro_custo)
VALUES
  (md5('faturas-cliente-aereo-pax-1')::uuid::text, md5('faturas-cliente-aereo')::uuid::text, NULL,
   'Marina Albuquerque Reis', '9572401188231', 1000, 1000, 120, 30, 150, 1150, 'Diretoria'),
  (md5('faturas-cliente-aereo-pax-2')::uuid::text, md5('faturas-cliente-aereo')::uuid::text, NULL,
   'Otávio Sampaio Neto', '9572401188232', 1000, 1000, 120, 30, 150, 1150, 'Diretoria'),
  (md5('faturas-cliente-hospedagem-pax-1')::uuid::text, md5('faturas-cliente-hospedagem')::uuid::text, NULL,
   'Marina Albuquerque Reis', NULL, 1200, 1200, 0, 0, 0, 1200, 'Comercial'),
  (md5('faturas-cliente-reembolso-pax-1')::uuid::text, md5('faturas-cliente-reembolso')::uuid::text, NULL,
   'Otávio Sampaio Neto', '9572401100457', 350, 350, 0, 0, 0, 350, 'Diretoria')
ON CONFLICT DO NOTHING;

INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea,
                          voo_numero, classe, aeroporto_origem, aeroporto_destino)
VALUES
  (md5('faturas-cliente-aereo-trecho-1')::uuid::text, md5('faturas-cliente-aereo')::uuid::text, 'GRU', 'REC',
   (current_date + 13) + time '07:10', (current_date + 13) + time '10:25', 'ACL', 4120, 'Y',
   'Guarulhos', 'Guararapes'),
  (md5('faturas-cliente-aereo-trecho-2')::uuid::text, md5('faturas-cliente-aereo')::uuid::text, 'REC', 'GRU',
   (current_date + 18) + time '18:40', (current_date + 18) + time '22:05', 'ACL', 4121, 'Y',
   'Guararapes', 'Guarulhos')
ON CONFLICT DO NOTHING;

INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, documento, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, observacoes, tipo, gerado_sistema, liquidacao,
                        fatura_numero)
VALUES
  (md5('faturas-cliente-retencao')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '90001', 'Fatura de viagens - congresso em Recife', 'NE-2026-0431',
   current_date + 25, current_date, 3244.48, 3244.48, 'C', 'BRL', md5('faturas-cliente-instituto')::uuid::text,
   'Empenho 2026NE000431.', 'fatura_cliente', true, NULL, 9001)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES (md5('faturas-cliente-retencao-cat-1')::uuid::text, md5('faturas-cliente-retencao')::uuid::text,
        '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 3244.48, 'fatura')
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, vendas_produtos_id, descricao,
                             produto, cliente_fornecedor, tipo, moeda, valor, vencimento, emissao, centro_custo)
VALUES
  (md5('faturas-cliente-retencao-item-1')::uuid::text, md5('faturas-cliente-retencao')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-instituto')::uuid::text,
   md5('faturas-cliente-aereo')::uuid::text, 'Aéreo GRU-REC ida e volta', 'Passagem Aérea', 'C', 'FAT', 'BRL',
   2273.55, current_date + 25, current_date, 'Diretoria'),
  (md5('faturas-cliente-retencao-item-2')::uuid::text, md5('faturas-cliente-retencao')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-instituto')::uuid::text,
   md5('faturas-cliente-hospedagem')::uuid::text, 'Hotel Vista do Lago - 3 diárias', 'Hospedagem', 'C', 'FAT', 'BRL',
   1140.93, current_date + 25, current_date, 'Comercial'),
  (md5('faturas-cliente-retencao-item-3')::uuid::text, md5('faturas-cliente-retencao')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-instituto')::uuid::text,
   md5('faturas-cliente-seguro')::uuid::text, NULL, 'Seguro Viagem', 'C', 'FAT', 'BRL',
   180, current_date + 25, current_date, 'Comercial'),
  -- A ticket of an earlier trip refunded to the client.
  (md5('faturas-cliente-retencao-item-4')::uuid::text, md5('faturas-cliente-retencao')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-instituto')::uuid::text,
   md5('faturas-cliente-reembolso')::uuid::text, 'Reembolso bilhete RF3KDA', 'Passagem Aérea', 'C', 'FAT', 'BRL',
   -350, current_date + 25, current_date, 'Diretoria')
ON CONFLICT DO NOTHING;
