-- Demo for the cash flow: a year of the head office's monthly entries, settled into three of its
-- accounts (sales received and rent paid through the Banco do Brasil, the shop's bills through its
-- cash, deposited cheques through the cheque account), dated before the last quarter the other demo
-- files fill, and one transfer from the bank to the cash.
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, vencimento, emissao, valor, valor_final,
                        movimento, moeda, pessoa_id, tipo, gerado_sistema, liquidacao, cancelado)
SELECT md5('fluxo-demo-' || l.chave || '-' || m)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', l.conta,
       (7000 + 10 * m + l.ordem)::text, l.descricao || ' - ' || to_char(current_date - 95 - 30 * m, 'MM/YYYY'),
       current_date - 95 - 30 * m + l.dia, current_date - 105 - 30 * m, l.valor + l.passo * m, l.valor + l.passo * m,
       l.movimento, 'BRL', l.pessoa, 'normal', false, current_date - 95 - 30 * m + l.dia, '0'
  FROM generate_series(0, 8) m
 CROSS JOIN (VALUES
   ('vendas', 1, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Recebimento de pacotes', 3, 8200.00, 215.50, 'C',
    md5('cliente-financeiro-marina')::uuid::text),
   ('aluguel', 2, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Aluguel da loja', 5, 4200.00, 0.00, 'D',
    md5('fornecedor-financeiro-imobiliaria')::uuid::text),
   ('energia', 3, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', 'Energia elétrica da loja', 10, 386.40, 12.35, 'D',
    md5('fornecedor-financeiro-imobiliaria')::uuid::text),
   ('cheques', 4, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05', 'Cheques depositados', 14, 1250.00, 75.00, 'C',
    md5('cliente-financeiro-marina')::uuid::text))
   AS l(chave, ordem, conta, descricao, dia, valor, passo, movimento, pessoa)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
SELECT md5(f.financeiro_id || '-cat')::uuid::text, f.financeiro_id,
       CASE WHEN f.movimento = 'C' THEN '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701' ELSE '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705' END,
       CASE WHEN f.movimento = 'C' THEN 'R' ELSE 'D' END, f.valor, 'manual'
  FROM financeiro f
 WHERE f.financeiro_id IN (SELECT md5('fluxo-demo-' || k || '-' || m)::uuid::text
                             FROM unnest(ARRAY['vendas', 'aluguel', 'energia', 'cheques']) k, generate_series(0, 8) m)
ON CONFLICT DO NOTHING;

INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, data, valor, valor_origem, cambio, moeda_financeiro)
SELECT md5(f.financeiro_id || '-mov')::uuid::text, f.financeiro_id, f.conta_id, f.liquidacao,
       CASE WHEN f.movimento = 'C' THEN f.valor ELSE -f.valor END, CASE WHEN f.movimento = 'C' THEN f.valor ELSE -f.valor END,
       1, 'BRL'
  FROM financeiro f
 WHERE f.financeiro_id IN (SELECT md5('fluxo-demo-' || k || '-' || m)::uuid::text
                             FROM unnest(ARRAY['vendas', 'aluguel', 'energia', 'cheques']) k, generate_series(0, 8) m)
ON CONFLICT DO NOTHING;

-- The bank supplies the shop's cash once, by a transfer.
INSERT INTO conta_movimento (conta_movimento_id, conta_id, forma_pagamento_id, data, descricao, valor, valor_origem)
VALUES (md5('fluxo-demo-transferencia-saida')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01',
        '6941cea7-3cef-4d7f-8341-89e01af27dec', current_date - 150, 'Suprimento do caixa da loja', -800, -800)
ON CONFLICT DO NOTHING;
INSERT INTO conta_movimento (conta_movimento_id, conta_id, forma_pagamento_id, data, descricao, valor, valor_origem,
                             transferencia_id)
VALUES (md5('fluxo-demo-transferencia-entrada')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02',
        '9d850486-8d76-4b2e-8024-f9e704d9afd1', current_date - 150, 'Suprimento do caixa da loja', 800, 800,
        md5('fluxo-demo-transferencia-saida')::uuid::text)
ON CONFLICT DO NOTHING;
