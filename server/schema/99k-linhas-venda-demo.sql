-- What the line editors require of the demonstration's sale lines, so that a line opened and
-- confirmed without a change is accepted.

-- The destination (national or international) of the air, travel insurance and package lines
-- ("Destino é obrigatório."). The Lisbon trip is international, every other one national.
UPDATE vendas_produtos SET destino = 'Internacional'
 WHERE destino IS NULL AND tipo IN ('PA', 'SV', 'PT')
   AND vendas_produtos_id IN (md5('demo-venda-beatriz-aereo')::uuid::text, md5('demo-venda-beatriz-seguro')::uuid::text);
UPDATE vendas_produtos SET destino = 'Nacional'
 WHERE destino IS NULL AND tipo IN ('PA', 'SV', 'PT')
   AND vendas_produtos_id IN (
       md5('demo-venda-rota-sul-aereo')::uuid::text,
       md5('documentos-venda-aereo')::uuid::text, md5('documentos-venda-seguro')::uuid::text,
       md5('vendas-demo-linha-84001-1')::uuid::text, md5('vendas-demo-linha-84001-2')::uuid::text,
       md5('vendas-demo-linha-84003-1')::uuid::text, md5('vendas-demo-linha-84003-2')::uuid::text,
       md5('vendas-demo-linha-84004-1')::uuid::text, md5('vendas-demo-linha-84006-1')::uuid::text,
       md5('vendas-demo-linha-84007-1')::uuid::text, md5('vendas-demo-linha-84009-1')::uuid::text,
       md5('vendas-demo-linha-84011-1')::uuid::text, md5('vendas-demo-linha-84012-1')::uuid::text,
       md5('vendas-demo-linha-84012-2')::uuid::text,
       md5('faturas-cliente-aereo')::uuid::text, md5('faturas-cliente-seguro')::uuid::text,
       md5('faturas-cliente-reembolso')::uuid::text,
       md5('autorizacao-debito-linha-aereo')::uuid::text,
       md5('docvenda-PA')::uuid::text, md5('docvenda-PT')::uuid::text,
       md5('docop-aereo')::uuid::text, md5('docop-aereo-faturado')::uuid::text);

-- The passengers without a person of the register carry their name as issued on the ticket
-- ("Passageiros sem pessoa vinculada.").
UPDATE vendas_produtos_passageiros p SET nome_emissao = v.nome
  FROM (VALUES ('documentos-venda-aereo-pax-2', 'MORAES/CAIO DUARTE'),
               ('faturas-cliente-aereo-pax-1', 'REIS/MARINA ALBUQUERQUE'),
               ('faturas-cliente-aereo-pax-2', 'SAMPAIO NETO/OTAVIO'),
               ('faturas-cliente-hospedagem-pax-1', 'REIS/MARINA ALBUQUERQUE'),
               ('faturas-cliente-reembolso-pax-1', 'SAMPAIO NETO/OTAVIO'),
               ('autorizacao-debito-pax-gustavo', 'ROCHA/GUSTAVO LIMA'),
               ('autorizacao-debito-pax-fernanda', 'ROCHA/FERNANDA LIMA'),
               ('autorizacao-debito-pax-helena', 'ROCHA/HELENA LIMA')) AS v (chave, nome)
 WHERE p.vendas_produtos_passageiros_id = md5(v.chave)::uuid::text
   AND p.pessoa_id IS NULL AND coalesce(trim(p.nome_emissao), '') = '';

-- The totals of the lines sold at a unit value, which the sale's header already adds up: left at
-- zero, the sale's total fell to zero once a line was confirmed, as the header is summed from them.
UPDATE vendas_produtos
   SET total_produtos = valor_unitario * quantidade, total_produtos_moeda_origem = valor_unitario * quantidade,
       total_cliente = valor_unitario * quantidade + fee_agencia - abatimentos,
       total_cliente_moeda_origem = valor_unitario * quantidade + fee_agencia_moeda_origem - abatimentos_moeda_origem
 WHERE total_produtos = 0 AND valor_unitario > 0
   AND vendas_id IN (SELECT md5(k)::uuid::text
                       FROM unnest(ARRAY['demo-venda-beatriz', 'demo-venda-rota-sul', 'documentos-venda']
                                   || ARRAY(SELECT 'vendas-demo-' || n FROM generate_series(84001, 84012) n)) k);
