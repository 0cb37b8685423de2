-- The CVC statement close: a line stays open until an item of a live entry carries it, and
-- periods are closed oldest first, so both lookups go by index.
CREATE INDEX IF NOT EXISTS financeiro_item_cvc_extrato ON financeiro_item (cvc_extrato_id)
  WHERE cvc_extrato_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS cvc_extrato_empresa_data ON cvc_extrato (empresa_id, data_movimentacao);
