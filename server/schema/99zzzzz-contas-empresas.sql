-- The companies an account is available in, as the account editor saves them: one row for every
-- company and account, ticked while the pair exists. Ticking adds the pair, unticking removes it.
CREATE OR REPLACE VIEW conta_por_empresa_disponivel AS
  SELECT e.empresa_id, c.conta_id,
         (CASE WHEN ce.conta_id IS NULL THEN '0' ELSE '1' END)::varchar(1) AS disponivel,
         e.nome::varchar(50) AS nome
    FROM empresa e
   CROSS JOIN conta c
    LEFT JOIN conta_por_empresa ce ON ce.empresa_id = e.empresa_id AND ce.conta_id = c.conta_id;

CREATE OR REPLACE FUNCTION conta_por_empresa_disponivel_gravar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.disponivel = '1' THEN
    INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES (NEW.conta_id, NEW.empresa_id) ON CONFLICT DO NOTHING;
  ELSE
    DELETE FROM conta_por_empresa WHERE conta_id = NEW.conta_id AND empresa_id = NEW.empresa_id;
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS tg_conta_por_empresa_disponivel ON conta_por_empresa_disponivel;
CREATE TRIGGER tg_conta_por_empresa_disponivel INSTEAD OF INSERT OR UPDATE ON conta_por_empresa_disponivel
  FOR EACH ROW EXECUTE FUNCTION conta_por_empresa_disponivel_gravar();
