-- Demonstration of the sales-by-product list and the service-invoice rules: one sale of the head
-- office with a line of every product type (the air ticket with two chained legs and an invoice,
-- a cancelled insurance line and a deleted line that no list shows), and the rules of the demo
-- products. Sale number 99301 and these ids are kept for these rows.
INSERT INTO produto (id, nome, tipo, passageiros, ativo) VALUES
  (md5('vpp-demo-produto-LV')::uuid::text, 'Locação de Veículos', 'LV', '0', true),
  (md5('vpp-demo-produto-DH')::uuid::text, 'Diárias de Hospedagem', 'DH', '0', true),
  (md5('vpp-demo-produto-CM')::uuid::text, 'Cruzeiro Marítimo', 'CM', '0', true),
  (md5('vpp-demo-produto-PT')::uuid::text, 'Pacote Turístico', 'PT', '0', true),
  (md5('vpp-demo-produto-CV')::uuid::text, 'Curso e Intercâmbio', 'CV', '0', true)
ON CONFLICT DO NOTHING;
INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id, percentual_comissao)
SELECT md5('vpp-demo-fornecimento-' || t)::uuid::text, md5('vpp-demo-produto-' || t)::uuid::text,
       md5('fornecedor-operadora-mar-aberto')::uuid::text, 10
  FROM unnest(ARRAY['LV', 'DH', 'CM', 'PT', 'CV']) AS t
ON CONFLICT DO NOTHING;

INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, total_produtos, valor_final,
                    observacoes)
SELECT md5('vpp-demo-venda')::uuid::text, md5('vendas-demo-vendedor-0')::uuid::text,
       md5('vendas-demo-cliente-0')::uuid::text, 99301, current_date - 4, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'F',
       9270, 9270, 'Férias completas da família Campos'
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-cliente-0')::uuid::text)
   AND EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = md5('vendas-demo-vendedor-0')::uuid::text)
ON CONFLICT DO NOTHING;

-- Type, supply, status, product total, taxes, DU fee, RAV fee, commission, over, discount.
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, tipo,
                             data_inicio, data_fim, documento, passageiros, valor_unitario, total_produtos,
                             total_cliente, total_taxas, taxa_du, taxa_cc_du, taxa_rav, valor_comissao, valor_over,
                             desconto, status, destino, nome_navio, tipo_cabine, numero_cabine, regime,
                             categoria_quarto, categoria_veiculo, local_retirada, local_devolucao, nome_pacote,
                             transporte, diarias, data_cancelamento)
SELECT md5('vpp-demo-linha-' || l.chave)::uuid::text, md5('vpp-demo-venda')::uuid::text, f.produto_id,
       f.fornecimento_id, f.fornecedor_id, l.tipo, current_date + 20, current_date + 27, 'VPP' || l.chave, '0',
       l.produtos, l.produtos, l.produtos, l.taxas, l.du, l.cc_du, l.rav, l.comissao, l.over, l.desconto, l.status,
       CASE WHEN l.tipo IN ('PA', 'SV', 'PT') THEN 'Nacional' END,
       CASE WHEN l.tipo = 'CM' THEN 'Estrela do Atlântico' END, CASE WHEN l.tipo = 'CM' THEN 'Externa' END,
       CASE WHEN l.tipo = 'CM' THEN '7120' END, CASE WHEN l.tipo = 'DH' THEN 'Café da manhã' END,
       CASE WHEN l.tipo = 'DH' THEN 'Luxo' END, CASE WHEN l.tipo = 'LV' THEN 'SUV' END,
       CASE WHEN l.tipo = 'LV' THEN 'Aeroporto de Recife' END, CASE WHEN l.tipo = 'LV' THEN 'Aeroporto de Recife' END,
       CASE WHEN l.tipo = 'PT' THEN 'Nordeste Completo' END, CASE WHEN l.tipo = 'PT' THEN 'Aéreo' END,
       CASE WHEN l.tipo = 'DH' THEN 7 END, CASE WHEN l.status = 1 THEN current_date - 1 END
  FROM (VALUES
    ('PA', 'PA', 0, 2400.00, 310.00, 120.00, 6.00, 40.00, 144.00, 0.00, 0.00),
    ('SV', 'SV', 1, 380.00, 0.00, 0.00, 0.00, 0.00, 95.00, 0.00, 0.00),
    ('OU', 'OU', 0, 250.00, 0.00, 0.00, 0.00, 0.00, 25.00, 0.00, 10.00),
    ('LV', 'LV', 0, 900.00, 0.00, 0.00, 0.00, 30.00, 90.00, 0.00, 0.00),
    ('DH', 'DH', 0, 2100.00, 0.00, 0.00, 0.00, 50.00, 210.00, 30.00, 0.00),
    ('CM', 'CM', 0, 1800.00, 150.00, 0.00, 0.00, 0.00, 180.00, 0.00, 0.00),
    ('PT', 'PT', 0, 1200.00, 0.00, 0.00, 0.00, 0.00, 120.00, 0.00, 0.00),
    ('CV', 'CV', 0, 240.00, 0.00, 0.00, 0.00, 0.00, 24.00, 0.00, 0.00),
    ('OP', 'OP', 0, 300.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00),
    ('PA-excluida', 'PA', 2, 700.00, 60.00, 0.00, 0.00, 0.00, 42.00, 0.00, 0.00)
  ) AS l (chave, tipo, status, produtos, taxas, du, cc_du, rav, comissao, over, desconto)
  JOIN (SELECT 'PA' AS tipo, fo.fornecimento_id, fo.produto_id, fo.fornecedor_id FROM fornecimento fo
         WHERE fo.fornecimento_id = md5('fornecimento-aereo-azul')::uuid::text
        UNION ALL SELECT 'SV', fo.fornecimento_id, fo.produto_id, fo.fornecedor_id FROM fornecimento fo
         WHERE fo.fornecimento_id = md5('fornecimento-seguro-horizonte')::uuid::text
        UNION ALL SELECT 'OU', fo.fornecimento_id, fo.produto_id, fo.fornecedor_id FROM fornecimento fo
         WHERE fo.fornecimento_id = md5('fornecimento-outros-mar-aberto')::uuid::text
        UNION ALL SELECT 'OP', fo.fornecimento_id, fo.produto_id, fo.fornecedor_id FROM fornecimento fo
         WHERE fo.fornecimento_id = md5('demo-financeiro-fornecimento-op')::uuid::text
        UNION ALL SELECT t, fo.fornecimento_id, fo.produto_id, fo.fornecedor_id FROM fornecimento fo
          JOIN unnest(ARRAY['LV', 'DH', 'CM', 'PT', 'CV']) AS t ON fo.fornecimento_id = md5('vpp-demo-fornecimento-' || t)::uuid::text
       ) AS f ON f.tipo = l.tipo
 WHERE EXISTS (SELECT 1 FROM vendas v WHERE v.id = md5('vpp-demo-venda')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO trecho_aereo (trecho_aereo_id, vendas_produtos_id, origem, destino, saida, codigo_cia_aerea)
SELECT md5('vpp-demo-trecho-' || t.n)::uuid::text, md5('vpp-demo-linha-PA')::uuid::text, t.origem, t.destino,
       current_date + 20 + t.n, 'ACL'
  FROM (VALUES (0, 'GRU', 'REC'), (1, 'REC', 'FEN')) AS t (n, origem, destino)
 WHERE EXISTS (SELECT 1 FROM vendas_produtos vp WHERE vp.vendas_produtos_id = md5('vpp-demo-linha-PA')::uuid::text)
ON CONFLICT DO NOTHING;

-- The air line's commission already has its invoice.
INSERT INTO nota_fiscal (nota_fiscal_id, pessoa_id, empresa_id, data_emissao, nome_razao_social, valor_total,
                         valor_liquido, natureza_operacao, vendas_produtos_id, venda_id, venda_numero, tipo_tomador)
SELECT md5('vpp-demo-nota-PA')::uuid::text, md5('vendas-demo-cliente-0')::uuid::text,
       '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', current_date - 3, 'Juliana Campos', 160.00, 160.00,
       'Prestação de Serviço', md5('vpp-demo-linha-PA')::uuid::text, md5('vpp-demo-venda')::uuid::text, 99301, 'P'
 WHERE EXISTS (SELECT 1 FROM vendas_produtos vp WHERE vp.vendas_produtos_id = md5('vpp-demo-linha-PA')::uuid::text)
ON CONFLICT DO NOTHING;
INSERT INTO nota_fiscal_item (nota_fiscal_item_id, nota_fiscal_id, descricao, valor_total, valor_total_servico)
SELECT md5('vpp-demo-nota-item-PA')::uuid::text, md5('vpp-demo-nota-PA')::uuid::text,
       'Prestação de serviço de intermediação de venda de Aéreo', 160.00, 160.00
 WHERE EXISTS (SELECT 1 FROM nota_fiscal n WHERE n.nota_fiscal_id = md5('vpp-demo-nota-PA')::uuid::text)
ON CONFLICT DO NOTHING;

-- Rules: the air ticket's fees to the payer and the commission to the supplier; any other
-- product with a representative invoices the representative; the open rule for the rest.
INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, existe_representante, representante_id,
                               regra_pagante, regra_fornecedor, regra_representante)
SELECT r.id, r.descricao, r.produto_id, r.existe, r.representante_id, r.pagante, r.fornecedor, r.representante
  FROM (VALUES
    (md5('vpp-demo-regra-aereo')::uuid::text, 'Passagem aérea', '39476d8f-d375-4daa-94ea-4136da2be63a'::char(36), false,
     NULL::char(36), 'TaxaDU;TaxaRAV', 'ValorComissao;ValorOver', NULL),
    (md5('vpp-demo-regra-representante')::uuid::text, 'Vendas da Rota Sul', NULL, true,
     md5('demo-financeiro-venda-representante')::uuid::text::char(36), NULL, NULL, 'ValorComissao;ValorOver'),
    (md5('vpp-demo-regra-geral')::uuid::text, 'Demais produtos', NULL, true, NULL, 'TaxaServico;TaxaServicoPassageiros',
     NULL, NULL)
  ) AS r (id, descricao, produto_id, existe, representante_id, pagante, fornecedor, representante)
 WHERE r.representante_id IS NULL OR EXISTS (SELECT 1 FROM pessoa p WHERE p.pessoa_id = r.representante_id)
ON CONFLICT DO NOTHING;
