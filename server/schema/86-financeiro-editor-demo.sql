-- Demo entries of the kinds the entry editor shows that the earlier demo files lack: a commission
-- payable, an ad-hoc supplier payment, and the sale payment and ad-hoc entry of the demo sale.
INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, documento, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema, venda_id)
VALUES
  (md5('editor-comissao-lucia')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '86001', 'Comissões de março - Lúcia Andrade', NULL,
   current_date + 15, current_date, 215, 215, 'D', 'BRL', md5('documentos-vendedora-lucia')::uuid::text,
   'comissao', true, NULL),
  (md5('editor-avulso-fornecedor')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '86002', 'Pagamento avulso - operadora Mar Aberto', 'MA-3402',
   current_date + 6, current_date, 480, 480, 'D', 'BRL', md5('fornecedor-operadora-mar-aberto')::uuid::text,
   'avulso_fornecedor', false, NULL),
  (md5('editor-pagamento-venda')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '86003', 'Venda 81001 - entrada', NULL,
   current_date + 3, current_date - 3, 1000, 1000, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text,
   'pagamento_venda', true, md5('documentos-venda')::uuid::text),
  (md5('editor-avulso-venda')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '86004', 'Venda 81001 - taxa de emissão', NULL,
   current_date + 3, current_date - 3, 60, 60, 'C', 'BRL', md5('documentos-cliente-helena')::uuid::text,
   'avulso_venda', false, md5('documentos-venda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('editor-comissao-lucia-cat-1')::uuid::text, md5('editor-comissao-lucia')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 215, 'manual'),
  (md5('editor-avulso-fornecedor-cat-1')::uuid::text, md5('editor-avulso-fornecedor')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 480, 'fatura'),
  (md5('editor-pagamento-venda-cat-1')::uuid::text, md5('editor-pagamento-venda')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 1000, 'venda'),
  (md5('editor-avulso-venda-cat-1')::uuid::text, md5('editor-avulso-venda')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702', 'R', 60, 'manual')
ON CONFLICT DO NOTHING;
