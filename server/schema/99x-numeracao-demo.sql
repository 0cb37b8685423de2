-- The demonstration's sales carry numbers of their own: a new sale is numbered after the highest
-- of them, never 1 beside 76001 (and never a number already taken).
SELECT setval('vendas_numero_seq', greatest((SELECT coalesce(max(numero), 0) FROM vendas),
                                            (SELECT last_value FROM vendas_numero_seq)));
