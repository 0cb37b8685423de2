-- A head-office current account at bank 104 with its "operação", held by the head office, whose
-- cash is closed up to a past day: changing its initial balance asks to reopen the cash days.
INSERT INTO conta (conta_id, descricao, tipo, banco_id, agencia, numero, digito, operacao_caixa, titular_id,
                   saldo_inicial, fechamento_caixa, proximo_boleto, moeda) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e11', 'Caixa Econômica - Matriz', 'CCO', 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02',
   '0612', '00012345', '6', '003', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 2000, current_date - 30, 120, 'BRL')
ON CONFLICT DO NOTHING;
INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES
  ('c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e11', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11')
ON CONFLICT DO NOTHING;
