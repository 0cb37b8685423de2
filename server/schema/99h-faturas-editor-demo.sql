-- Demo invoices of the entry editor's items page: the hotel's automatic supplier invoice with the
-- stay and the air ticket of sale 90001 (the stay conferred), a later one of the same supplier
-- whose open item can be pulled into the first, and the institute's next client invoice after
-- 90001, so that both invoices step to a neighbour. Entries 99801 on are kept for these rows.

INSERT INTO financeiro (financeiro_id, empresa_id, conta_id, numero, descricao, vencimento, emissao, valor,
                        valor_final, movimento, moeda, pessoa_id, tipo, gerado_sistema)
VALUES
  (md5('editor-itens-fornecedor')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99801', 'Fatura Fornecedor', current_date + 20, current_date, 1480, 1480,
   'D', 'BRL', md5('faturas-cliente-hotel')::uuid::text, 'fatura_fornecedor', true),
  (md5('editor-itens-fornecedor-seguinte')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99802', 'Fatura Fornecedor', current_date + 50, current_date, 95, 95,
   'D', 'BRL', md5('faturas-cliente-hotel')::uuid::text, 'fatura_fornecedor', true),
  (md5('editor-itens-cliente-seguinte')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
   'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', '99803', 'Fatura Cliente', current_date + 55, current_date, 120, 120,
   'C', 'BRL', md5('faturas-cliente-instituto')::uuid::text, 'fatura_cliente', true)
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem)
VALUES
  (md5('editor-itens-fornecedor-cat')::uuid::text, md5('editor-itens-fornecedor')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 1480, 'fatura'),
  (md5('editor-itens-fornecedor-seguinte-cat')::uuid::text, md5('editor-itens-fornecedor-seguinte')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705', 'D', 95, 'fatura'),
  (md5('editor-itens-cliente-seguinte-cat')::uuid::text, md5('editor-itens-cliente-seguinte')::uuid::text,
   '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 120, 'fatura')
ON CONFLICT DO NOTHING;

INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, empresa_id, pessoa_id, vendas_produtos_id, descricao,
                             produto, cliente_fornecedor, tipo, moeda, valor, vencimento, emissao, conferido,
                             centro_custo)
VALUES
  (md5('editor-itens-fornecedor-item-1')::uuid::text, md5('editor-itens-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-hotel')::uuid::text,
   md5('faturas-cliente-hospedagem')::uuid::text, 'Hotel Vista do Lago - 3 diárias', 'Hospedagem', 'F', 'FAT',
   'BRL', 1080, current_date + 20, current_date, true, NULL),
  (md5('editor-itens-fornecedor-item-2')::uuid::text, md5('editor-itens-fornecedor')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-hotel')::uuid::text,
   md5('faturas-cliente-aereo')::uuid::text, 'Traslado aeroporto - hotel', 'Passagem Aérea', 'F', 'FAT', 'BRL',
   400, current_date + 20, current_date, false, NULL),
  (md5('editor-itens-fornecedor-seguinte-item')::uuid::text, md5('editor-itens-fornecedor-seguinte')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-hotel')::uuid::text,
   md5('faturas-cliente-reembolso')::uuid::text, 'Diária adicional', 'Hospedagem', 'F', 'FAT', 'BRL', 95,
   current_date + 50, current_date, false, NULL),
  (md5('editor-itens-cliente-seguinte-item')::uuid::text, md5('editor-itens-cliente-seguinte')::uuid::text,
   '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('faturas-cliente-instituto')::uuid::text,
   md5('faturas-cliente-seguro')::uuid::text, 'Seguro viagem - extensão', 'Seguro Viagem', 'C', 'FAT', 'BRL', 120,
   current_date + 55, current_date, false, 'Comercial')
ON CONFLICT DO NOTHING;
