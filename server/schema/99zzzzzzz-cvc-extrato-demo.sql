-- A CVC statement file of the head office as its import leaves it ("Extrato_demo_cvc.txt"): the
-- salesperson and the contracting parties with their CVC codes, one closed sale per sold receipt
-- (the CVC product supplied by CVC, the receipt as the line's document, the amount not deposited
-- paid "Direto na CVC"), the statement rows linked to them, an OPFAX balance and its write-off,
-- a cancelled receipt, and the file name registered (importing it again fails).
INSERT INTO pessoa (pessoa_id, nome, tipo, codigo_cvc) VALUES
  (md5('cvc-demo-vendedora')::uuid::text, 'Renata Alves', 'F', 66501),
  (md5('cvc-demo-contratante-1')::uuid::text, 'Lucas Pereira', 'F', 66701),
  (md5('cvc-demo-contratante-2')::uuid::text, 'Viagens Horizonte Ltda', 'J', 66702),
  (md5('cvc-demo-contratante-3')::uuid::text, 'Marina Costa', 'F', 66703)
ON CONFLICT DO NOTHING;
INSERT INTO vendedor (vendedor_id) VALUES (md5('cvc-demo-vendedora')::uuid::text) ON CONFLICT DO NOTHING;

-- receipt, contracting party, days back, total, deposit, package
DROP TABLE IF EXISTS pg_temp.cvc_demo_recibo;
CREATE TEMP TABLE cvc_demo_recibo AS
SELECT * FROM (VALUES
  ('6610001', 1, 20, 3200.00, 1200.00, 'PACOTE PORTO SEGURO'),
  ('6610002', 2, 15, 5400.00, 0.00, 'PACOTE CANCUN'),
  ('6610003', 3, 10, 1850.00, 1850.00, 'HOTEL CAMPOS DO JORDAO')
) AS r (recibo, contratante, dias, total, deposito, pacote);

INSERT INTO vendas (id, vendedor_id, pagante_id, data_venda, empresa_id, situacao, total_produtos, valor_final)
SELECT md5('cvc-demo-venda-' || r.recibo)::uuid::text, md5('cvc-demo-vendedora')::uuid::text,
       md5('cvc-demo-contratante-' || r.contratante)::uuid::text, current_date - r.dias,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'F', r.total, r.total
  FROM cvc_demo_recibo r
ON CONFLICT DO NOTHING;

INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo,
                             data_inicio, data_fim, documento, passageiros, valor_unitario, nome_pacote)
SELECT md5('cvc-demo-linha-' || r.recibo)::uuid::text, md5('cvc-demo-venda-' || r.recibo)::uuid::text,
       '580df238-2838-44ae-8e32-895c3ef8d33e', md5('fornecimento-cvc-580df238-2838-44ae-8e32-895c3ef8d33e')::uuid::text,
       '00aa557c-87a5-4b76-ba6a-36db40252006', 'CV', current_date + 30 + r.dias, current_date + 37 + r.dias, r.recibo,
       '0', r.total, r.pacote
  FROM cvc_demo_recibo r
ON CONFLICT DO NOTHING;

-- What the agency did not deposit is paid to CVC directly: billed to the client, owed to CVC.
INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, pessoa_id, detalhes, valor, forma_pagamento_id,
                                       cliente_fornecedor)
SELECT md5('cvc-demo-pagamento-' || r.recibo)::uuid::text, '00aa557c-87a5-4b76-ba6a-36db40252006', 'Direto na CVC',
       r.total - r.deposito, 'dc944cc7-9bc3-40a3-b3d6-237c61e72d70', 'F'
  FROM cvc_demo_recibo r WHERE r.total > r.deposito
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, pessoa_id, empresa_id, cliente_fornecedor, tipo,
                             valor, financeiro_item_pagamento_id)
SELECT md5('cvc-demo-item-' || l.lado || '-' || r.recibo)::uuid::text, md5('cvc-demo-linha-' || r.recibo)::uuid::text,
       CASE l.lado WHEN 'C' THEN md5('cvc-demo-contratante-' || r.contratante)::uuid::text
                   ELSE '00aa557c-87a5-4b76-ba6a-36db40252006' END,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', l.lado, 'FAT', l.sinal * (r.total - r.deposito),
       md5('cvc-demo-pagamento-' || r.recibo)::uuid::text
  FROM cvc_demo_recibo r CROSS JOIN (VALUES ('C', 1), ('F', -1)) AS l (lado, sinal)
 WHERE r.total > r.deposito
ON CONFLICT DO NOTHING;

-- The rows of the file: each sale, an OPFAX balance and its write-off of a receipt
-- sold elsewhere (no sale here), and the total
-- cancellation of a receipt sold and cancelled before any sale of it was made.
INSERT INTO cvc_extrato (cvc_extrato_id, empresa_id, numero_recibo, data_movimentacao, data_venda, data_cancelamento,
                         contratante_id, tipo_movimento_id, tipo_venda_id, vendedor_id, total_lancamentos,
                         comissao_calculada, deposito, opfax, saldo_opfax, saldo, codigo_extrato, venda_id,
                         vendas_produtos_id, produto, nome_pacote, data_embarque, data_retorno, importado)
SELECT md5('cvc-demo-extrato-' || m.n)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', m.recibo,
       current_date - m.dias, (current_date - m.dias)::timestamp,
       CASE WHEN m.tipo = 6 THEN (current_date - m.dias)::timestamp END,
       md5('cvc-demo-contratante-' || m.contratante)::uuid::text, m.tipo, 1, md5('cvc-demo-vendedora')::uuid::text,
       m.total, round(m.total * 0.1, 2), m.deposito, m.opfax, m.saldo_opfax, m.total - m.deposito, 'ED' || m.n,
       CASE WHEN m.vendido THEN md5('cvc-demo-venda-' || m.recibo)::uuid::text END,
       CASE WHEN m.vendido THEN md5('cvc-demo-linha-' || m.recibo)::uuid::text END,
       m.pacote, m.pacote, current_date + 30 + m.dias, current_date + 37 + m.dias, '1'
  FROM (VALUES
    (1, '6610001', 1, 20, 0, 3200.00, 1200.00, 0.00, 0.00, true, 'PACOTE PORTO SEGURO'),
    (2, '6610002', 2, 15, 0, 5400.00, 0.00, 0.00, 0.00, true, 'PACOTE CANCUN'),
    (3, '6610005', 2, 12, 2, 0.00, 0.00, 1500.00, 1500.00, false, 'PACOTE CANCUN'),
    (4, '6610005', 2, 8, 3, 0.00, 0.00, 1500.00, 0.00, false, 'PACOTE CANCUN'),
    (5, '6610003', 3, 10, 0, 1850.00, 1850.00, 0.00, 0.00, true, 'HOTEL CAMPOS DO JORDAO'),
    (6, '6610004', 1, 5, 6, -990.00, 0.00, 0.00, 0.00, false, 'AEREO RECIFE')
  ) AS m (n, recibo, contratante, dias, tipo, total, deposito, opfax, saldo_opfax, vendido, pacote)
ON CONFLICT DO NOTHING;

INSERT INTO cvc_arquivo (cvc_arquivo) VALUES ('Extrato_demo_cvc.txt') ON CONFLICT DO NOTHING;
DROP TABLE pg_temp.cvc_demo_recibo;
