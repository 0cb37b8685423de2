-- Marketing lists: the birthday search reads the month and day of the birth date through this
-- index; demo persons with birthdays around the day the customer was provisioned.
CREATE INDEX IF NOT EXISTS pessoa_aniversario
  ON pessoa (((extract(month FROM data_nascimento) * 100 + extract(day FROM data_nascimento))::integer))
  WHERE data_nascimento IS NOT NULL;

INSERT INTO pessoa (pessoa_id, nome, tipo, email, telefone, telefone_celular, endereco, numero, bairro, cep,
                    complemento, data_nascimento)
SELECT md5('marketing-demo-aniversario-' || a.n)::uuid::text, a.nome, 'F', a.email, a.telefone, a.celular,
       a.endereco, a.numero, a.bairro, a.cep, a.complemento,
       (current_date + a.dias - make_interval(years => a.anos))::date
  FROM (VALUES
    (0, 'Helena Prado', 'helena.prado@example.com', '1133224455', '11987654321', 'Rua das Acácias', '120', 'Jardim Paulista', '01415000', 'Apto 52', 0, 34),
    (1, 'Bruno Carvalho', 'bruno.carvalho@example.com', '2125443322', '21998877665', 'Avenida Atlântica', '1702', 'Copacabana', '22021001', NULL, 2, 41),
    (2, 'Lívia Monteiro', 'livia.monteiro@example.com', NULL, '31991234567', 'Rua Pernambuco', '45', 'Savassi', '30130150', 'Casa 2', 5, 27),
    (3, 'Caio Ribeiro', NULL, '4133556677', NULL, 'Rua XV de Novembro', '880', 'Centro', '80020310', NULL, -1, 52),
    (4, 'Marina Souza', 'marina.souza@example.com', '8132224466', '81988776655', NULL, NULL, NULL, NULL, NULL, 10, 19)
  ) AS a (n, nome, email, telefone, celular, endereco, numero, bairro, cep, complemento, dias, anos)
ON CONFLICT DO NOTHING;
