-- Runs after every other demonstration file (the files run in name order): it follows their sales.
-- The demonstration's sales carry numbers of their own: a new sale is numbered after the highest
-- of them, never 1 beside 76001 (and never a number already taken).
SELECT setval('vendas_numero_seq', greatest((SELECT coalesce(max(numero), 0) FROM vendas),
                                            (SELECT last_value FROM vendas_numero_seq)));

-- The demonstration's passengers of lines priced in reais carry their values in the origin
-- currency too (the same figures at rate 1), as a passenger typed in the editor does.
UPDATE vendas_produtos_passageiros p
   SET valor_moeda_origem = p.valor, valor_cliente_moeda_origem = p.valor_cliente, fee_agencia_moeda_origem = p.fee_agencia,
       taxa1_moeda_origem = p.taxa1, taxa2_moeda_origem = p.taxa2, total_taxas_moeda_origem = p.total_taxas,
       taxa_du_moeda_origem = p.taxa_du, desconto_taxa_du_moeda_origem = p.desconto_taxa_du,
       taxa_rav_moeda_origem = p.taxa_rav, desconto_taxa_rav_moeda_origem = p.desconto_taxa_rav,
       valor_total_moeda_origem = p.valor_total
  FROM vendas_produtos vp
 WHERE vp.vendas_produtos_id = p.vendas_produtos_id AND vp.moeda_origem = 'BRL'
   AND p.valor_moeda_origem = 0 AND p.valor_total_moeda_origem = 0 AND p.taxa1_moeda_origem = 0
   AND (p.valor <> 0 OR p.valor_total <> 0);
