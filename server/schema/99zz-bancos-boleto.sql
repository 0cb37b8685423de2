-- The banks whose logos the boletos print (and "481", the bank of the PJBank boletos), beside
-- the register's first four. Codes and names: the Banco Central's COMPE list (docs/cobranca.md).
INSERT INTO banco (numero, nome) VALUES
  ('001', 'Banco do Brasil S.A.'),
  ('004', 'Banco do Nordeste do Brasil S.A.'),
  ('033', 'Banco Santander (Brasil) S.A.'),
  ('041', 'Banco do Estado do Rio Grande do Sul S.A.'),
  ('070', 'BRB - Banco de Brasília S.A.'),
  ('085', 'Cooperativa Central de Crédito - Ailos'),
  ('087', 'Unicred Central Santa Catarina'),
  ('097', 'Credisis - Central de Cooperativas de Crédito Ltda.'),
  ('104', 'Caixa Econômica Federal'),
  ('151', 'Banco Nossa Caixa S.A.'),
  ('237', 'Banco Bradesco S.A.'),
  ('341', 'Itaú Unibanco S.A.'),
  ('353', 'Banco Santander Brasil S.A.'),
  ('356', 'Banco Real S.A.'),
  ('399', 'HSBC Bank Brasil S.A.'),
  ('409', 'Unibanco - União de Bancos Brasileiros S.A.'),
  ('481', 'PJBank'),
  ('745', 'Banco Citibank S.A.'),
  ('748', 'Banco Cooperativo Sicredi S.A.'),
  ('756', 'Banco Cooperativo do Brasil S.A. - Sicoob')
ON CONFLICT (numero) DO NOTHING;
