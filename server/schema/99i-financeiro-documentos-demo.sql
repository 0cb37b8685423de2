-- Demo entries of the entry editor's documents, all of the head office and due more than a year
-- ahead (no period of the lists and dashboards reaches them): receivables with boletos on the
-- Banco do Brasil billing account in the states no registration (0), awaiting return (2),
-- registered (3) and rejected (4), one written off (7) on the fintech billing account, a payable,
-- an open client invoice 45 with boleto -12 over the insurance of sale 90001 and a supplier
-- invoice, every one of a payer with an e-mail. Entry numbers 99901 on are kept for these rows.

INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo, email)
VALUES (md5('documentos-editor-pagante')::uuid::text, 'Clara Nogueira Prado', NULL, 'F',
        'clara.prado@exemplo.com.br')
ON CONFLICT DO NOTHING;

INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema, conta_boleto_id,
                        boleto_emitido, boleto_numero, boleto_nosso_numero, cobranca_situacao,
                        cobranca_situacao_anterior, registro_rejeicao, fatura_numero, fatura_fechada)
VALUES
  (md5('documentos-editor-boleto-0')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99901', 'Pacote Bonito - 1ª parcela', current_date + 400,
   current_date, 1234.56, 1234.56, 'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '0', 99901, NULL, 0, 0, NULL, NULL, false),
  (md5('documentos-editor-boleto-2')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99902', 'Pacote Bonito - 2ª parcela', current_date + 430,
   current_date, 600, 600, 'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '1', 99902, '00099902', 2, 1, NULL, NULL, false),
  (md5('documentos-editor-boleto-3')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99903', 'Pacote Bonito - 3ª parcela', current_date + 460,
   current_date, 600, 600, 'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '1', 99903, '00099903', 3, 2, NULL, NULL, false),
  (md5('documentos-editor-boleto-4')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99904', 'Pacote Bonito - 4ª parcela', current_date + 490,
   current_date, 600, 600, 'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '1', 99904, '00099904', 4, 2,
   'Nosso número inválido para a carteira 17', NULL, false),
  (md5('documentos-editor-boleto-7')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99905', 'Pacote Bonito - 5ª parcela', current_date + 520,
   current_date, 600, 600, 'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02', '1', 99905, '99905-PJ', 7, 3, NULL, NULL, false),
  (md5('documentos-editor-pagar')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99906', 'Guia de turismo - Bonito', current_date + 400,
   current_date, 350, 350, 'D', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'normal', false,
   NULL, '0', NULL, NULL, 0, 0, NULL, NULL, false),
  (md5('documentos-editor-fatura-cliente')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99907', 'Fatura Cliente', current_date + 400, current_date, 180, 180,
   'C', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'fatura_cliente', true,
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '0', -12, NULL, 0, 0, NULL, 45, false),
  (md5('documentos-editor-fatura-fornecedor')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99908', 'Fatura Fornecedor', current_date + 400, current_date, 95, 95,
   'D', 'BRL', md5('documentos-editor-pagante')::uuid::text, 'fatura_fornecedor', true,
   NULL, '0', NULL, NULL, 0, 0, NULL, NULL, false)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5('documentos-editor-cat-' || c.chave)::uuid::text, md5('documentos-editor-' || c.chave)::uuid::text,
       c.categoria, c.tipo, c.valor, c.origem
  FROM (VALUES ('boleto-0', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1234.56::numeric, 'manual'),
               ('boleto-2', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 600, 'manual'),
               ('boleto-3', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 600, 'manual'),
               ('boleto-4', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 600, 'manual'),
               ('boleto-7', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 600, 'manual'),
               ('pagar', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'D', 350, 'manual'),
               ('fatura-cliente', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 180, 'fatura'),
               ('fatura-fornecedor', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 95, 'fatura'))
       AS c (chave, categoria, tipo, valor, origem)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, vendas_produtos_id, descricao,
                             produto, cliente_fornecedor, tipo, moeda, valor, vencimento, emissao, conferido)
VALUES
  (md5('documentos-editor-fatura-cliente-item')::uuid::text, md5('documentos-editor-fatura-cliente')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('documentos-editor-pagante')::uuid::text,
   md5('faturas-cliente-seguro')::uuid::text, 'Seguro viagem - Bonito', 'Seguro Viagem', 'C', 'FAT', 'BRL', 180,
   current_date + 400, current_date, false),
  (md5('documentos-editor-fatura-fornecedor-item')::uuid::text, md5('documentos-editor-fatura-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('documentos-editor-pagante')::uuid::text,
   md5('faturas-cliente-hospedagem')::uuid::text, 'Diária - Bonito', 'Hospedagem', 'F', 'FAT', 'BRL', 95,
   current_date + 400, current_date, false)
ON CONFLICT DO NOTHING;
