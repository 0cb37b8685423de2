-- Demo entries of the payables and receivables list in the situations the earlier demo files
-- lack, all of the head office: an overdue receivable and an overdue payable, a cancelled
-- payable, receivables whose boleto is registered or awaits the bank's return (and one of the
-- hosted billing account, which the remittance is not resent for), a receivable settled into the
-- head office's account, and a closed card invoice still to be paid. Their numbers carry a check
-- digit, so that the number column shows its sort by parts ("95-1" before "930-2" before
-- "1200-3").
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, documento, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema, liquidacao, cancelado,
                        conta_boleto_id, boleto_emitido, boleto_numero, boleto_nosso_numero, cobranca_situacao,
                        cobranca_situacao_anterior, fatura_fechada)
VALUES
  (md5('lista-receber-atrasado')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '95-1', 'Pacote Chapada - saldo', 'PC-95', current_date - 4,
   current_date - 34, 870, 870, 'C', 'BRL', md5('cliente-financeiro-marina')::uuid::text, 'normal', false, NULL, '0',
   NULL, '0', NULL, NULL, 0, 0, false),
  (md5('lista-pagar-atrasado')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '930-2', 'Água e esgoto da loja', 'AE-0930', current_date - 1,
   current_date - 15, 186.42, 186.42, 'D', 'BRL', md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'normal',
   false, NULL, '0', NULL, '0', NULL, NULL, 0, 0, false),
  (md5('lista-pagar-excluido')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '1200-3', 'Aluguel lançado em duplicidade', 'ALG-12', current_date - 2,
   current_date - 10, 3200, 3200, 'D', 'BRL', md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'normal', false,
   NULL, '1', NULL, '0', NULL, NULL, 0, 0, false),
  (md5('lista-boleto-aguardando')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '1201-1', 'Pacote Jalapão - 1ª parcela', 'PJ-1201', current_date,
   current_date - 5, 1450, 1450, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text, 'normal', false, NULL,
   '0', 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '1', 93001, '00093001', 2, 1, false),
  (md5('lista-boleto-registrado')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '1202-0', 'Pacote Jalapão - 2ª parcela', 'PJ-1202', current_date + 30,
   current_date - 5, 1450, 1450, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text, 'normal', false, NULL,
   '0', 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', '1', 93002, '00093002', 3, 2, false),
  (md5('lista-boleto-fintech')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '1203-8', 'Passeio de barco - Arraial', NULL, current_date + 2,
   current_date - 3, 390, 390, 'C', 'BRL', md5('cliente-financeiro-marina')::uuid::text, 'normal', false, NULL, '0',
   'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02', '1', 93003, '00093003', 2, 1, false),
  (md5('lista-receber-liquidado')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '96-4', 'Traslado aeroporto - família Moraes', NULL, current_date - 6,
   current_date - 12, 240, 240, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text, 'normal', false,
   current_date - 6, '0', NULL, '0', NULL, NULL, 0, 0, false),
  (md5('lista-fatura-cartao-fechada')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', '931-0', 'Fatura do cartão - feira de turismo', NULL, current_date - 1,
   current_date - 30, 2318.90, 2318.90, 'D', 'BRL', md5('fornecedor-financeiro-imobiliaria')::uuid::text,
   'fatura_cartao_credito', true, NULL, '0', NULL, '0', NULL, NULL, 0, 0, true)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5(c.chave || '-cat-1')::uuid::text, md5(c.chave)::uuid::text, c.categoria, c.tipo, c.valor, 'manual'
  FROM (VALUES ('lista-receber-atrasado', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 870),
               ('lista-pagar-atrasado', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'D', 186.42),
               ('lista-pagar-excluido', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 3200),
               ('lista-boleto-aguardando', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1450),
               ('lista-boleto-registrado', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1450),
               ('lista-boleto-fintech', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 390),
               ('lista-receber-liquidado', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 240),
               ('lista-fatura-cartao-fechada', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 2318.90))
       AS c(chave, categoria, tipo, valor)
ON CONFLICT DO NOTHING;

-- The settled receivable's payment into the head office's account.
INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, data, valor, valor_origem, cambio,
                             moeda_financeiro)
VALUES (md5('lista-receber-liquidado-mov')::uuid::text, md5('lista-receber-liquidado')::uuid::text,
        'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', current_date - 6, 240, 240, 1, 'BRL')
ON CONFLICT DO NOTHING;
