-- Boleto fee: the fee charged to payers is revenue of its own category in the demo companies, and
-- the head office's Banco do Brasil wallet charges 3.50 per boleto to payers marked for it.
INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id, repasse) VALUES
  ('2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a709', 'Taxas de boleto', '1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601', '0')
ON CONFLICT DO NOTHING;
INSERT INTO param (nome, empresa_id, valor)
SELECT 'CategoriaPadraoTaxaCobranca', e.empresa_id, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a709'
  FROM (VALUES ('6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'), ('9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22')) AS e(empresa_id)
 WHERE EXISTS (SELECT 1 FROM empresa x WHERE x.empresa_id = e.empresa_id)
   AND NOT EXISTS (SELECT 1 FROM param q WHERE q.nome = 'CategoriaPadraoTaxaCobranca' AND q.empresa_id = e.empresa_id
                                          AND q.usuario_id IS NULL);
UPDATE conta_cobranca SET taxa_boleto = 3.50
 WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01' AND taxa_boleto = 0;

-- The registered boleto of the fintech account brings its typeable line and PIX payload (made-up
-- sample values), as the fintech answers them; and one client pays the boleto fee.
UPDATE financeiro
   SET boleto_linha_digitavel = '48190.00003 00000.000000 00000.930032 1 16850000039000',
       qrcode = '00020101021226800014br.gov.bcb.pix2558pix.example.com/qr/v2/cobv/5e1c7a90-93003-demo'
               || '5204000053039865802BR5913AGENCIA DEMO6009SAO PAULO62070503***6304B1A2'
 WHERE financeiro_id = md5('lista-boleto-fintech')::uuid::text AND boleto_linha_digitavel IS NULL;
UPDATE pessoa SET cobrar_taxa_boleto = '1'
 WHERE pessoa_id = md5('docvenda-valeverde')::uuid::text AND cobrar_taxa_boleto = '0';
