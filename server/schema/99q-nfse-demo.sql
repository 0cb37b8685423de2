-- Demonstration data of the electronic service invoices: what the cities' providers ask of the
-- company (municipal registration, full address in a city with its codes) and of the takers
-- (a city in Brazil with its codes, or a city abroad with its country's code).

-- City codes: IBGE and SIAFI of the municipality, the country's code in the central bank's table
-- (SISBACEN: 1058 Brazil) and the SETEC code some cities ask for.
UPDATE cidade c SET codigo_siafi = v.siafi, codigo_sisbacen = 1058, codigo_setec = v.setec
  FROM (VALUES ('3550308', '7107', '7107'), ('3304557', '6001', '6001'), ('4205407', '8105', '8105'))
       AS v (ibge, siafi, setec)
 WHERE c.codigo_ibge = v.ibge AND c.pais_id = '279a5150-ce40-4bf4-bfca-fc7c48b1c992' AND c.codigo_siafi IS NULL;

UPDATE cidade c SET codigo_sisbacen = v.sisbacen
  FROM (VALUES ('pais-US', 2496), ('pais-AR', 639), ('pais-PT', 6076), ('pais-FR', 2755)) AS v (pais, sisbacen)
 WHERE c.pais_id = md5(v.pais)::uuid::text AND c.codigo_sisbacen IS NULL;

-- The head office (São Paulo) and the beach branch (Rio de Janeiro) with their municipal
-- registrations.
UPDATE pessoa SET inscricao_municipal = '31245678'
 WHERE pessoa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' AND inscricao_municipal IS NULL;
UPDATE pessoa SET razao_social = 'Filial Praia Viagens Ltda.', endereco = 'Avenida Atlântica', numero = '1702',
       complemento = 'Loja B', bairro = 'Copacabana', cep = '22021001', cidade_id = md5('cidade-BR-3304557')::uuid::text,
       telefone = '2125470000', email = 'praia@agenciacentral.com.br', inscricao_municipal = '04567891'
 WHERE pessoa_id = '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' AND endereco IS NULL;

-- Takers: the head office's invoice to be issued goes to a customer in São Paulo, the branch's to
-- a travel agency in Paris.
UPDATE nota_fiscal SET endereco = 'Rua Haddock Lobo', endereco_numero = '595', complemento = 'Apto 81',
       bairro = 'Cerqueira César', cep = '01414001', cidade_id = md5('cidade-BR-3550308')::uuid::text,
       telefone = '11991234567', email = 'marina.albuquerque@example.com'
 WHERE nota_fiscal_id = md5('nota-fiscal-demo-ne')::uuid::text AND cidade_id IS NULL;
UPDATE nota_fiscal SET endereco = '12 Rue de Rivoli', bairro = '1er Arrondissement',
       cidade_id = md5('cidade-FR-Paris')::uuid::text, estrangeiro = true, documento_estrangeiro = 'FR-778899',
       email = 'contact@voyages-lumiere.example'
 WHERE nota_fiscal_id = md5('nota-fiscal-demo-praia-ne')::uuid::text AND cidade_id IS NULL;
