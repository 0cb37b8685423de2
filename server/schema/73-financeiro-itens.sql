-- The items an entry gathers (client and supplier side of a sale, refunds, fines, hand items) with
-- what an invoice shows of them, and the demo invoices: a client invoice of 30 items, a supplier
-- invoice, and card invoices of the demo card account (one of them settled).
ALTER TABLE financeiro_item
  ADD COLUMN IF NOT EXISTS vendas_produtos_id varchar(36),
  ADD COLUMN IF NOT EXISTS cvc_extrato_id varchar(36),
  ADD COLUMN IF NOT EXISTS produto varchar(50),
  ADD COLUMN IF NOT EXISTS financeiro_item_origem_id varchar(36),
  ADD COLUMN IF NOT EXISTS financeiro_item_pagamento_id varchar(36),
  ADD COLUMN IF NOT EXISTS pagamento_cliente_fornecedor char(1),
  ADD COLUMN IF NOT EXISTS centro_custo varchar(50),
  ADD COLUMN IF NOT EXISTS forma_pagamento_id varchar(36),
  ADD COLUMN IF NOT EXISTS copiado_zerado boolean NOT NULL DEFAULT false,
  ADD COLUMN IF NOT EXISTS emissao date,
  ADD COLUMN IF NOT EXISTS aguardando_exclusao boolean NOT NULL DEFAULT false,
  ADD COLUMN IF NOT EXISTS taxa_cartao_agencia numeric(19,4),
  ADD COLUMN IF NOT EXISTS taxa_du numeric(19,4),
  ADD COLUMN IF NOT EXISTS taxa_rav numeric(19,4),
  ADD COLUMN IF NOT EXISTS taxa_cc_du numeric(19,4),
  ADD COLUMN IF NOT EXISTS taxa_cc_rav numeric(19,4),
  ADD COLUMN IF NOT EXISTS valor_comissao numeric(19,4),
  ADD COLUMN IF NOT EXISTS valor_over numeric(19,4),
  ADD COLUMN IF NOT EXISTS desconto numeric(19,4),
  ADD COLUMN IF NOT EXISTS conferido boolean NOT NULL DEFAULT false;
CREATE INDEX IF NOT EXISTS financeiro_item_pessoa ON financeiro_item (pessoa_id);
CREATE INDEX IF NOT EXISTS financeiro_item_saldo_pendente ON financeiro_item (saldo_pendente_financeiro_id);
CREATE INDEX IF NOT EXISTS financeiro_item_pagamento ON financeiro_item (financeiro_item_pagamento_id);

-- Demo invoices. The client invoice of Marina (head office) bills 30 items of 120.00 each; the
-- supplier invoice of the landlord pays two; the card account's invoices fall due on the 5th.
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, descricao, vencimento, emissao, valor, valor_final,
                        movimento, pessoa_id, tipo, gerado_sistema)
VALUES
  (md5('financeiro-demo-fatura-cliente')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Fatura de serviços', current_date + 15, current_date, 3600, 3600, 'C',
   md5('cliente-financeiro-marina')::uuid::text, 'fatura_cliente', true),
  (md5('financeiro-demo-fatura-fornecedor')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', 'Fatura do fornecedor', current_date + 20, current_date, 850, 850, 'D',
   md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'fatura_fornecedor', true)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('financeiro-demo-fatura-cliente-cat')::uuid::text, md5('financeiro-demo-fatura-cliente')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 3600, 'fatura'),
  (md5('financeiro-demo-fatura-fornecedor-cat')::uuid::text, md5('financeiro-demo-fatura-fornecedor')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 850, 'fatura')
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, descricao, produto,
                             cliente_fornecedor, tipo, moeda, valor, vencimento, emissao)
SELECT md5('financeiro-demo-fatura-cliente-item-' || n)::uuid::text, md5('financeiro-demo-fatura-cliente')::uuid::text,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('cliente-financeiro-marina')::uuid::text,
       'Serviço ' || n, CASE WHEN n % 3 = 0 THEN 'Hotel' WHEN n % 3 = 1 THEN 'Aéreo' ELSE 'Seguro' END,
       'C', 'FAT', 'BRL', 120, current_date + 15, current_date
  FROM generate_series(1, 30) AS n
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, descricao, produto,
                             cliente_fornecedor, tipo, moeda, valor, vencimento, emissao, taxa_du, valor_comissao)
VALUES
  (md5('financeiro-demo-fatura-fornecedor-item-1')::uuid::text, md5('financeiro-demo-fatura-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-financeiro-imobiliaria')::uuid::text,
   'Locação de sala de eventos', 'Eventos', 'F', 'FAT', 'BRL', 600, current_date + 20, current_date, 0, 30),
  (md5('financeiro-demo-fatura-fornecedor-item-2')::uuid::text, md5('financeiro-demo-fatura-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('fornecedor-financeiro-imobiliaria')::uuid::text,
   'Montagem de estande', 'Eventos', 'F', 'FAT', 'BRL', 250, current_date + 20, current_date, 0, 12.5)
ON CONFLICT DO NOTHING;

-- Card invoices of the corporate card (closing on the 25th, due on the 5th): last month's is
-- settled, this month's and next month's are open; each is made of the card purchases linked to it,
-- the instalments of a payable paid with the card.
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, descricao, vencimento, emissao, valor, valor_final,
                        movimento, pessoa_id, forma_pagamento_id)
VALUES
  (md5('financeiro-demo-compras-cartao')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', 'Material de escritório no cartão', current_date, current_date - 40,
   1555.50, 1555.50, 'D', md5('fornecedor-financeiro-imobiliaria')::uuid::text, '348e3bd9-7e6a-47cf-a387-8e685996a56f')
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('financeiro-demo-compras-cartao-cat')::uuid::text, md5('financeiro-demo-compras-cartao')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706', 'D', 1555.50, 'manual')
ON CONFLICT DO NOTHING;
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, descricao, vencimento, emissao, valor, valor_final,
                        movimento, pessoa_id, tipo, gerado_sistema, liquidacao)
SELECT md5('financeiro-demo-fatura-cartao-' || m)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
       'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', 'Fatura do cartão corporativo',
       (date_trunc('month', current_date) + make_interval(months => m) + interval '4 days')::date,
       (date_trunc('month', current_date) + make_interval(months => m - 1))::date,
       v, v, 'D', md5('fornecedor-financeiro-imobiliaria')::uuid::text, 'fatura_cartao_credito', true,
       CASE WHEN m < 0 THEN (date_trunc('month', current_date) + make_interval(months => m) + interval '4 days')::date END
  FROM (VALUES (-1, 980.40), (0, 455.10), (1, 120.00)) AS c(m, v)
ON CONFLICT DO NOTHING;
INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, fatura_cartao_id, forma_pagamento_id, data,
                             descricao, valor)
SELECT md5('financeiro-demo-cartao-movimento-' || m)::uuid::text, md5('financeiro-demo-compras-cartao')::uuid::text,
       'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04', md5('financeiro-demo-fatura-cartao-' || m)::uuid::text,
       '348e3bd9-7e6a-47cf-a387-8e685996a56f',
       (date_trunc('month', current_date) + make_interval(months => m - 1) + interval '9 days')::date,
       'Compra no cartão', v
  FROM (VALUES (-1, 980.40), (0, 455.10), (1, 120.00)) AS c(m, v)
ON CONFLICT DO NOTHING;
