-- Invoice items changed through the web API: a hotel product, whose sold lines carry no DU fees,
-- and the lookup of an open invoice by person, kind, company, currency and due date.
INSERT INTO produto (id, nome, tipo, passageiros, sistema, ativo) VALUES
  ('5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83', 'Hospedagem', 'DH', '1', '0', true)
ON CONFLICT DO NOTHING;
CREATE INDEX IF NOT EXISTS financeiro_fatura_aberta ON financeiro (pessoa_id, tipo, empresa_id, moeda, vencimento)
  WHERE cancelado = '0' AND liquidacao IS NULL;
