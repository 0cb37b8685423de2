-- A person's last contacts follow the sales: the first and last sale date of the sales the person
-- pays, the last departure and the last return of the product lines the person travels on (a line
-- without passengers travels its payer). Deleted sales ('C'), cancelled or deleted lines and
-- cancelled passengers count for nothing. The dates are kept on the person, so that the lists
-- filter on them as on any column; the sale tables' triggers keep them in step.
-- The sale tables' triggers call it once per statement, and an apply writes a row per statement:
-- planning it at every call cost more than running it. Each person's dates come from correlated
-- index lookups, so that one generic plan kept for the session is as good for the one person of a
-- row-by-row apply as for the thousands of a bulk insert. Left to itself, the plan cache would keep
-- planning for the array at hand (the generic plan's estimate of ten persons costs more than one),
-- and a generic plan made while the tables are small would scan them whole for the session.
CREATE OR REPLACE FUNCTION pessoa_datas_vendas(p_pessoas char(36)[]) RETURNS void LANGUAGE plpgsql
  SET plan_cache_mode = force_generic_plan SET enable_seqscan = off AS $$
BEGIN
  UPDATE pessoa p
     SET data_primeira_venda = d.primeira, data_ultima_venda = d.ultima,
         data_ultimo_embarque = d.embarque, data_ultimo_retorno = d.retorno
    FROM (SELECT a.pessoa_id, venda.primeira, venda.ultima, viagem.embarque, viagem.retorno
            FROM pessoa a
           CROSS JOIN LATERAL (
                 SELECT min(v.data_venda) AS primeira, max(v.data_venda) AS ultima
                   FROM vendas v
                  WHERE v.pagante_id = a.pessoa_id AND v.situacao <> 'C'
                    AND EXISTS (SELECT 1 FROM vendas_produtos vp WHERE vp.vendas_id = v.id AND vp.status = 0)) venda
           CROSS JOIN LATERAL (
                 SELECT max(x.inicio) AS embarque, max(x.fim) AS retorno
                   FROM (SELECT vp.data_inicio AS inicio, coalesce(vp.data_fim, vp.data_inicio) AS fim
                           FROM vendas_produtos_passageiros pp
                           JOIN vendas_produtos vp ON vp.vendas_produtos_id = pp.vendas_produtos_id
                           JOIN vendas v ON v.id = vp.vendas_id
                          WHERE pp.pessoa_id = a.pessoa_id AND pp.data_cancelamento IS NULL
                            AND vp.status = 0 AND v.situacao <> 'C'
                         UNION ALL
                         SELECT vp.data_inicio, coalesce(vp.data_fim, vp.data_inicio)
                           FROM vendas v
                           JOIN vendas_produtos vp ON vp.vendas_id = v.id
                          WHERE v.pagante_id = a.pessoa_id AND vp.status = 0 AND v.situacao <> 'C'
                            AND NOT EXISTS (SELECT 1 FROM vendas_produtos_passageiros pp
                                             WHERE pp.vendas_produtos_id = vp.vendas_produtos_id)) x) viagem
           WHERE a.pessoa_id = ANY (p_pessoas)) d
   WHERE p.pessoa_id = d.pessoa_id
     AND (p.data_primeira_venda, p.data_ultima_venda, p.data_ultimo_embarque, p.data_ultimo_retorno)
         IS DISTINCT FROM (d.primeira, d.ultima, d.embarque, d.retorno);
END
$$;

-- One statement's rows at a time: an import of many lines recounts each person once.
CREATE OR REPLACE FUNCTION vendas_datas_pessoa() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_pessoas char(36)[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(n.pagante_id) INTO v_pessoas FROM novas n;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(o.pagante_id) INTO v_pessoas FROM antigas o;
  ELSE
    -- Only what moves the dates: the payer, the state and the sale date; a sale deleted or
    -- restored moves its passengers' too.
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT unnest(ARRAY[o.pagante_id, n.pagante_id]) AS pessoa_id
        FROM antigas o JOIN novas n ON n.id = o.id
       WHERE (o.pagante_id, o.situacao, o.data_venda) IS DISTINCT FROM (n.pagante_id, n.situacao, n.data_venda)
      UNION
      SELECT pp.pessoa_id
        FROM antigas o JOIN novas n ON n.id = o.id
        JOIN vendas_produtos vp ON vp.vendas_id = n.id
        JOIN vendas_produtos_passageiros pp ON pp.vendas_produtos_id = vp.vendas_produtos_id
       WHERE o.situacao IS DISTINCT FROM n.situacao) x;
  END IF;
  IF v_pessoas IS NOT NULL THEN
    PERFORM pessoa_datas_vendas(v_pessoas);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER vendas_datas_pessoa_inclusao AFTER INSERT ON vendas
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION vendas_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_datas_pessoa_alteracao AFTER UPDATE ON vendas
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION vendas_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_datas_pessoa_exclusao AFTER DELETE ON vendas
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION vendas_datas_pessoa();

-- A line moves its sale's payer and its passengers.
CREATE OR REPLACE FUNCTION vendas_produtos_datas_pessoa() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_pessoas char(36)[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT v.pagante_id AS pessoa_id FROM novas n JOIN vendas v ON v.id = n.vendas_id
      UNION
      SELECT pp.pessoa_id FROM novas n JOIN vendas_produtos_passageiros pp ON pp.vendas_produtos_id = n.vendas_produtos_id) x;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(v.pagante_id) INTO v_pessoas FROM antigas o JOIN vendas v ON v.id = o.vendas_id;
  ELSE
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT v.pagante_id AS pessoa_id
        FROM antigas o JOIN novas n ON n.vendas_produtos_id = o.vendas_produtos_id
        JOIN vendas v ON v.id IN (o.vendas_id, n.vendas_id)
       WHERE (o.vendas_id, o.status, o.data_inicio, o.data_fim) IS DISTINCT FROM (n.vendas_id, n.status, n.data_inicio, n.data_fim)
      UNION
      SELECT pp.pessoa_id
        FROM antigas o JOIN novas n ON n.vendas_produtos_id = o.vendas_produtos_id
        JOIN vendas_produtos_passageiros pp ON pp.vendas_produtos_id = n.vendas_produtos_id
       WHERE (o.vendas_id, o.status, o.data_inicio, o.data_fim) IS DISTINCT FROM (n.vendas_id, n.status, n.data_inicio, n.data_fim)) x;
  END IF;
  IF v_pessoas IS NOT NULL THEN
    PERFORM pessoa_datas_vendas(v_pessoas);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER vendas_produtos_datas_pessoa_inclusao AFTER INSERT ON vendas_produtos
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION vendas_produtos_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_produtos_datas_pessoa_alteracao AFTER UPDATE ON vendas_produtos
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION vendas_produtos_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_produtos_datas_pessoa_exclusao AFTER DELETE ON vendas_produtos
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION vendas_produtos_datas_pessoa();

-- A passenger moves itself, and the line's payer (a line without passengers is the payer's trip).
CREATE OR REPLACE FUNCTION vendas_produtos_passageiros_datas_pessoa() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_pessoas char(36)[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT n.pessoa_id FROM novas n
      UNION
      SELECT v.pagante_id FROM novas n JOIN vendas_produtos vp ON vp.vendas_produtos_id = n.vendas_produtos_id
        JOIN vendas v ON v.id = vp.vendas_id) x;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT o.pessoa_id FROM antigas o
      UNION
      SELECT v.pagante_id FROM antigas o JOIN vendas_produtos vp ON vp.vendas_produtos_id = o.vendas_produtos_id
        JOIN vendas v ON v.id = vp.vendas_id) x;
  ELSE
    SELECT array_agg(x.pessoa_id) INTO v_pessoas FROM (
      SELECT unnest(ARRAY[o.pessoa_id, n.pessoa_id]) AS pessoa_id
        FROM antigas o JOIN novas n ON n.vendas_produtos_passageiros_id = o.vendas_produtos_passageiros_id
       WHERE (o.pessoa_id, o.vendas_produtos_id, o.data_cancelamento) IS DISTINCT FROM
             (n.pessoa_id, n.vendas_produtos_id, n.data_cancelamento)) x;
  END IF;
  IF v_pessoas IS NOT NULL THEN
    PERFORM pessoa_datas_vendas(v_pessoas);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER vendas_produtos_passageiros_datas_pessoa_inclusao AFTER INSERT ON vendas_produtos_passageiros
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION vendas_produtos_passageiros_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_produtos_passageiros_datas_pessoa_alteracao AFTER UPDATE ON vendas_produtos_passageiros
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT
  EXECUTE FUNCTION vendas_produtos_passageiros_datas_pessoa();
CREATE OR REPLACE TRIGGER vendas_produtos_passageiros_datas_pessoa_exclusao AFTER DELETE ON vendas_produtos_passageiros
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION vendas_produtos_passageiros_datas_pessoa();
CREATE INDEX IF NOT EXISTS vendas_produtos_passageiros_pessoa ON vendas_produtos_passageiros (pessoa_id);

-- Sales recorded before the triggers: the persons in them are counted once.
SELECT pessoa_datas_vendas(ARRAY(SELECT v.pagante_id FROM vendas v
                                 UNION SELECT pp.pessoa_id FROM vendas_produtos_passageiros pp WHERE pp.pessoa_id IS NOT NULL));

-- Demonstration persons of both types with every tab filled: a traveller who is a system user
-- (her login comes with the demonstration users), and the company she travels for, a supplier
-- with an airline code and tax rules; their sales, tags, contacts and tasks.
INSERT INTO vendedor (vendedor_id, ativo)
SELECT 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', true
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, rg, sexo, data_nascimento, estado_civil, endereco, numero, complemento,
                    bairro, cep, cidade_id, telefone, telefone_celular, telefone_comercial, email, observacoes,
                    vendedor_id, orgao_emissor_rg, data_emissao_rg, local_nascimento, filiacao_mae, certidao_nascimento,
                    numero_passaporte, validade_passaporte, cobrar_taxa_boleto, campos_adicionais)
VALUES (md5('demo-pessoa-beatriz')::uuid::text, 'Beatriz Almeida Prado', 'F', '52914837682', '41.238.765-0', 'F',
        DATE '1986-04-17', 'CA', 'Rua Haddock Lobo', '595', 'Apto 82', 'Cerqueira César', '01414001',
        md5('cidade-BR-3550308')::uuid::text, '1130614455', '11991827364', '1132567788',
        'beatriz.prado@example.com', 'Prefere assento no corredor e hotéis com academia.',
        'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', 'SSP/SP', DATE '2004-09-02', md5('cidade-BR-4205407')::uuid::text,
        'Marta Almeida Prado', '104539 01 55 1986 1 00012 087 0034567-72', 'FX482915', current_date + 1460, '1',
        '{"118": "VIP"}'::jsonb),
       (md5('demo-pessoa-rota-sul')::uuid::text, 'Rota Sul Eventos', 'J', NULL, NULL, NULL, DATE '2009-03-02', NULL,
        'Avenida Brigadeiro Faria Lima', '3477', '12º andar', 'Itaim Bibi', '04538133',
        md5('cidade-BR-3550308')::uuid::text, '1138427000', NULL, '1138427010', 'viagens@rotasuleventos.com.br',
        'Faturamento quinzenal; enviar as notas para o financeiro.', 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', '{"118": "Corporativo"}'::jsonb)
ON CONFLICT DO NOTHING;
UPDATE pessoa SET razao_social = 'Rota Sul Eventos Corporativos Ltda.', cnpj = '61482037000198', ie = '117.392.845.110',
       inscricao_municipal = '4.872.915-3', website = 'www.rotasuleventos.com.br', codigo_cia_aerea = 'RSE',
       numero_cia_aerea = '917', reter_iss = true, reter_pis_cofins_csll = true, reter_ir = true
 WHERE pessoa_id = md5('demo-pessoa-rota-sul')::uuid::text AND cnpj IS NULL
   AND NOT EXISTS (SELECT 1 FROM pessoa o WHERE o.cnpj = '61482037000198' OR o.codigo_cia_aerea = 'RSE');

-- The traveller's birth certificate of folders provisioned before its check digits were right:
-- the editor refused to save her with any change.
UPDATE pessoa SET certidao_nascimento = '104539 01 55 1986 1 00012 087 0034567-72'
 WHERE pessoa_id = md5('demo-pessoa-beatriz')::uuid::text
   AND certidao_nascimento = '104539 01 55 1986 1 00012 087 0034567-11';

INSERT INTO pessoa_imagem (pessoa_id, imagem)
SELECT v.id, decode(v.imagem, 'base64') FROM (VALUES
  (md5('demo-pessoa-beatriz')::uuid::text, 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAUElEQVR42mMQsamgKWIYtWDUAvpY8GGfBi5EBQvwmE6MHQyUGE2MNQNnAUmm47GDgVqm47Jj1IJRC0YtGLCcPCwKO3rUB3Sq0UZbFaMWEEIAxz5h66Tvlf0AAAAASUVORK5CYII='),
  (md5('demo-pessoa-rota-sul')::uuid::text, 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAASklEQVR42u3WsQ0AIAgFUSa2dvZfOYFBiBBj7kL/KkSzOWoHAKAH0L4LgLzygCK9ByheAFA2AACAc6B8k7947DruQdNF41cB4M0CWvED44cYN0EAAAAASUVORK5CYII=')) AS v (id, imagem)
ON CONFLICT DO NOTHING;

INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) VALUES
  (md5('demo-pessoa-beatriz')::uuid::text, md5('marcador-vip')::uuid::text),
  (md5('demo-pessoa-beatriz')::uuid::text, md5('marcador-newsletter')::uuid::text),
  (md5('demo-pessoa-rota-sul')::uuid::text, md5('marcador-corporativo')::uuid::text)
ON CONFLICT DO NOTHING;

INSERT INTO pessoa_contato (pessoa_contato_id, pessoa_id, contato_id, nome, funcao, contato) VALUES
  (md5('demo-contato-rota-sul-beatriz')::uuid::text, md5('demo-pessoa-rota-sul')::uuid::text,
   md5('demo-pessoa-beatriz')::uuid::text, 'Beatriz Almeida Prado', 'Coordenadora de viagens', '1'),
  (md5('demo-contato-beatriz-rota-sul')::uuid::text, md5('demo-pessoa-beatriz')::uuid::text,
   md5('demo-pessoa-rota-sul')::uuid::text, 'Rota Sul Eventos', 'Empresa onde trabalha', '1')
ON CONFLICT DO NOTHING;

INSERT INTO pessoa_produto_imposto (pessoa_produto_imposto_id, pessoa_id, produto_id, ir_valor_nacional,
                                    csll_valor_nacional, cofins_valor_nacional, pis_valor_nacional,
                                    percentual_valor_nacional)
VALUES (md5('demo-imposto-rota-sul-aereo')::uuid::text, md5('demo-pessoa-rota-sul')::uuid::text,
        '39476d8f-d375-4daa-94ea-4136da2be63a', 1.2, 1, 3, 0.65, 100)
ON CONFLICT DO NOTHING;

INSERT INTO tarefa (tarefa_id, categoria, titulo, responsavel_id, vencimento, cadastrado_por, aberta, pessoa_id,
                    empresa_id, excluido)
SELECT v.id, v.categoria, v.titulo, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', date_trunc('minute', localtimestamp) + v.prazo,
       'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02', '1', v.pessoa, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', false
  FROM (VALUES
    (md5('demo-tarefa-beatriz')::uuid::text, 'Atendimento', 'Enviar opções de hotel em Lisboa',
     md5('demo-pessoa-beatriz')::uuid::text, interval '3 days'),
    (md5('demo-tarefa-rota-sul')::uuid::text, 'Cobrança', 'Conferir a fatura quinzenal da Rota Sul',
     md5('demo-pessoa-rota-sul')::uuid::text, interval '1 day')) AS v (id, categoria, titulo, pessoa, prazo)
 WHERE EXISTS (SELECT 1 FROM pessoa WHERE pessoa_id = 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02')
   AND EXISTS (SELECT 1 FROM categoria_tarefa c WHERE c.descricao = v.categoria)
ON CONFLICT DO NOTHING;

-- Beatriz paid a trip to Lisbon (the flight and an insurance she later cancelled); the company paid
-- her flight to an event in Porto Alegre.
INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, total_produtos, valor_final)
VALUES (md5('demo-venda-beatriz')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
        md5('demo-pessoa-beatriz')::uuid::text, 76001, current_date - 200, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
        5400, 5400),
       (md5('demo-venda-rota-sul')::uuid::text, 'e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02',
        md5('demo-pessoa-rota-sul')::uuid::text, 76002, current_date - 40, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11',
        1380, 1380)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim,
                             documento, passageiros, valor_unitario, status)
VALUES
  (md5('demo-venda-beatriz-aereo')::uuid::text, md5('demo-venda-beatriz')::uuid::text,
   '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA',
   current_date - 170, current_date - 155, 'LIS4RT', '1', 5100, 0),
  (md5('demo-venda-beatriz-seguro')::uuid::text, md5('demo-venda-beatriz')::uuid::text,
   '0fe9c36f-586d-48e9-b74f-25df4d532273', md5('fornecimento-seguro-horizonte')::uuid::text, 'SV',
   current_date - 170, current_date - 155, 'APL-76001', '1', 300, 1),
  (md5('demo-venda-rota-sul-aereo')::uuid::text, md5('demo-venda-rota-sul')::uuid::text,
   '39476d8f-d375-4daa-94ea-4136da2be63a', md5('fornecimento-aereo-azul')::uuid::text, 'PA',
   current_date - 25, current_date - 22, 'POA8KD', '1', 1380, 0)
ON CONFLICT DO NOTHING;
INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, passageiro_nome,
                                         valor, valor_total)
VALUES
  (md5('demo-venda-beatriz-aereo-pax')::uuid::text, md5('demo-venda-beatriz-aereo')::uuid::text,
   md5('demo-pessoa-beatriz')::uuid::text, 'Beatriz Almeida Prado', 5100, 5100),
  (md5('demo-venda-beatriz-seguro-pax')::uuid::text, md5('demo-venda-beatriz-seguro')::uuid::text,
   md5('demo-pessoa-beatriz')::uuid::text, 'Beatriz Almeida Prado', 300, 300),
  (md5('demo-venda-rota-sul-aereo-pax')::uuid::text, md5('demo-venda-rota-sul-aereo')::uuid::text,
   md5('demo-pessoa-beatriz')::uuid::text, 'Beatriz Almeida Prado', 1380, 1380)
ON CONFLICT DO NOTHING;
