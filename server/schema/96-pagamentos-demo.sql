-- A client payment of the demo sale (88001) that already has its receivable: R$ 500,00 paid by
-- credit card into the head office's current account, R$ 15,00 of card fee kept by the network.
-- The sale editor's "Editar Movimentação" and the payment form of a movement open it.
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, documento, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema, venda_id)
SELECT md5('pagamentos-recebimento-cartao')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '96001', 'Venda 88001 - cartão de crédito', NULL,
       current_date + 30, current_date - 2, 500, 500, 'C', 'BRL', md5('demo-financeiro-venda-marcos')::uuid::text,
       'pagamento_venda', true, md5('demo-financeiro-venda')::uuid::text
 WHERE EXISTS (SELECT 1 FROM vendas WHERE id = md5('demo-financeiro-venda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5('pagamentos-recebimento-cartao-cat-1')::uuid::text, md5('pagamentos-recebimento-cartao')::uuid::text,
       '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 500, 'venda'
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('pagamentos-recebimento-cartao')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, descricao, valor,
                             valor_origem, valor_taxa_cartao, cartao_operadora, cartao_ultimos_digitos,
                             autorizacao_cartao)
SELECT md5('pagamentos-recebimento-cartao-mov')::uuid::text, md5('pagamentos-recebimento-cartao')::uuid::text,
       'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '348e3bd9-7e6a-47cf-a387-8e685996a56f', current_date - 2,
       'Cartão Visa final 9855', 485, 485, 15, 'Visa', '9855', '624511'
 WHERE EXISTS (SELECT 1 FROM financeiro WHERE financeiro_id = md5('pagamentos-recebimento-cartao')::uuid::text)
ON CONFLICT DO NOTHING;
