-- Access groups: a group has full access or a list of rights (permission ids, lower case without
-- braces); users belong to a group per company (no company: every company); a group may be
-- limited to some finance accounts.
CREATE TABLE IF NOT EXISTS grupo_usuario (
  grupo_usuario_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  nome varchar(50) NOT NULL,
  acesso_total char(1) NOT NULL DEFAULT '0' CONSTRAINT grupo_usuario_chk_acesso_total CHECK (acesso_total IN ('0', '1'))
);

CREATE TABLE IF NOT EXISTS usuario_por_grupo (
  usuario_por_grupo_id varchar(36) PRIMARY KEY DEFAULT gen_random_uuid()::text,
  usuario_id varchar(36) NOT NULL,
  grupo_usuario_id varchar(36) NOT NULL CONSTRAINT fk_usuario_por_grupo_grupo REFERENCES grupo_usuario ON DELETE CASCADE,
  empresa_id varchar(36)
);
CREATE INDEX IF NOT EXISTS ix_usuario_por_grupo_usuario ON usuario_por_grupo (usuario_id);

CREATE TABLE IF NOT EXISTS direito (
  direito_id varchar(36) NOT NULL,
  grupo_usuario_id varchar(36) NOT NULL CONSTRAINT fk_direito_grupo REFERENCES grupo_usuario ON DELETE CASCADE,
  CONSTRAINT direito_pkey PRIMARY KEY (grupo_usuario_id, direito_id)
);

CREATE TABLE IF NOT EXISTS conta_por_grupo_usuario (
  conta_id varchar(36) NOT NULL,
  grupo_usuario_id varchar(36) NOT NULL CONSTRAINT fk_conta_grupo REFERENCES grupo_usuario ON DELETE CASCADE,
  CONSTRAINT conta_por_grupo_usuario_pkey PRIMARY KEY (grupo_usuario_id, conta_id)
);

-- One row per user, company and right; a full-access membership is one row with ACESSO_TOTAL
-- '1' and no right. Both the client's rights and the server's checks read it.
CREATE OR REPLACE VIEW direitos_usuario AS
SELECT NULLIF(u.empresa_id, '')::varchar(36) AS empresa_id,
       lower(d.direito_id)::varchar(36) AS direito_id,
       u.usuario_id::varchar(36) AS usuario_id,
       g.acesso_total::varchar(1) AS acesso_total
  FROM usuario_por_grupo u
  JOIN grupo_usuario g ON g.grupo_usuario_id = u.grupo_usuario_id
  LEFT JOIN direito d ON d.grupo_usuario_id = g.grupo_usuario_id AND g.acesso_total <> '1'
 WHERE g.acesso_total = '1' OR d.direito_id IS NOT NULL;
