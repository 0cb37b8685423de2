-- The deposit check: a row per statement receipt and movement, the network's deposit beside
-- what the linked sale shows.
--   deposito   the line's deposit
--   desconto   the line's discounts
--   faturado   the sale's invoiced amount
--   retido     the commission the sale's intermediary kept
--   recebido   the sale's settled, not cancelled credit entries
--   acrescimo  the sale's service fee
--   saldo      faturado - retido - recebido + acrescimo - desconto - deposito
CREATE OR REPLACE VIEW cvc_conferencia_deposito AS
SELECT c.cvc_extrato_id, c.empresa_id, c.data_movimentacao, c.numero_recibo, c.tipo_movimento_id,
       v.numero AS venda_numero, v.situacao, c.deposito, c.total_descontos AS desconto,
       coalesce(v.faturamento, 0) AS faturado, coalesce(v.comissao_intermediario, 0) AS retido,
       coalesce(r.recebido, 0) AS recebido, coalesce(v.taxa_servico, 0) AS acrescimo,
       coalesce(v.faturamento, 0) - coalesce(v.comissao_intermediario, 0) - coalesce(r.recebido, 0)
         + coalesce(v.taxa_servico, 0) - c.total_descontos - c.deposito AS saldo
FROM cvc_extrato c
LEFT JOIN vendas v ON v.id = c.venda_id
LEFT JOIN LATERAL (
  SELECT sum(f.valor_final) AS recebido FROM financeiro f
  WHERE f.venda_id = c.venda_id AND f.movimento = 'C' AND f.cancelado = '0' AND f.liquidacao IS NOT NULL) r ON true
WHERE c.excluido = '0';
