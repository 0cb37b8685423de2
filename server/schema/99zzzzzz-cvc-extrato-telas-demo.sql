-- Demo rows of the CVC statement screens: the head office's receipts 7700101 on, in every sale
-- situation, linked and unlinked, active and deleted, imported and typed, an OPFAX balance and
-- its write-off still without sale.
INSERT INTO cvc_tipo_movimento VALUES (0, 'VENDA'), (1, 'VENDA ADICIONAL'), (2, 'SALDO OPFAX'), (3, 'BAIXA OPFAX'),
  (4, 'CANCELAMENTO'), (5, 'CANCELAMENTO PARCIAL'), (6, 'CANCELAMENTO TOTAL'), (12, 'ESTORNO'),
  (13, 'ESTORNO BAIXA OPFAX'), (14, 'ESTORNO OPFAX PARCIAL'), (15, 'ESTORNO OPFAX TOTAL'),
  (17, 'RECUPERACAO DE COMISSAO'), (19, 'REPASSE MASTER')
ON CONFLICT DO NOTHING;

INSERT INTO cvc_extrato (cvc_extrato_id, empresa_id, numero_recibo, data_movimentacao, data_venda, contratante_id,
                         tipo_movimento_id, vendedor_id, total_lancamentos, total_taxas, comissao_calculada,
                         comissao_retida, deposito, opfax, saldo_opfax, saldo, codigo_extrato, venda_id,
                         vendas_produtos_id, produto, excluido, importado, editado, cadastrado_em)
SELECT md5('cvc-extrato-telas-' || r.n)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', r.recibo,
       current_date - r.dias, (current_date - r.dias - 2)::timestamp, md5('vendas-demo-cliente-' || r.cliente)::uuid::text,
       r.tipo, md5('vendas-demo-vendedor-' || r.vendedor)::uuid::text, r.valor, round(r.valor * 0.05, 2),
       round(r.valor * 0.1, 2), round(r.valor * 0.02, 2), r.deposito, r.opfax, r.saldo_opfax, r.valor - r.deposito,
       'EX' || r.recibo,
       CASE WHEN r.venda IS NULL THEN NULL ELSE md5('vendas-demo-' || r.venda)::uuid::text END,
       CASE WHEN r.venda IS NULL THEN NULL ELSE md5('vendas-demo-linha-' || r.venda || '-1')::uuid::text END,
       r.produto, r.excluido, r.importado, r.editado, (current_date - r.dias)::timestamp + time '09:30'
  FROM (VALUES
    (1, '7700101', 4, 0, 0, 0, 4380.00, 0.00, 3900.00, 3900.00, 84001, 'PACOTE FERNANDO DE NORONHA', '0', '1', '0'),
    (2, '7700101', 3, 0, 0, 2, 0.00, 0.00, 3900.00, 1200.00, 84001, 'PACOTE FERNANDO DE NORONHA', '0', '1', '0'),
    (3, '7700101', 2, 0, 0, 3, 2700.00, 2700.00, 0.00, 0.00, NULL, 'PACOTE FERNANDO DE NORONHA', '0', '1', '0'),
    (4, '7700102', 9, 2, 0, 0, 8920.00, 8920.00, 0.00, 0.00, 84003, 'PACOTE ORLANDO FAMILIA', '0', '1', '0'),
    (5, '7700103', 20, 0, 2, 0, 980.00, 0.00, 0.00, 0.00, 84005, 'HOTEL GRAMADO', '0', '1', '0'),
    (6, '7700104', 6, 1, 1, 0, 2150.00, 0.00, 0.00, 0.00, NULL, 'AEREO SALVADOR', '0', '1', '0'),
    (7, '7700105', 1, 3, 0, 0, 1890.00, 0.00, 0.00, 0.00, 84011, 'PACOTE BONITO', '1', '1', '0'),
    (8, '7700106', 3, 2, 1, 4, -640.00, 0.00, 0.00, 0.00, NULL, 'SEGURO VIAGEM', '1', '1', '0'),
    (9, '7700107', 1, 1, 0, 1, 560.00, 0.00, 0.00, 0.00, NULL, 'PASSEIO ADICIONAL', '0', '0', '1')
  ) AS r (n, recibo, dias, cliente, vendedor, tipo, valor, deposito, opfax, saldo_opfax, venda, produto, excluido,
          importado, editado)
ON CONFLICT DO NOTHING;
