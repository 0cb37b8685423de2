-- The access level whose invited users are not made salespersons: every customer has it under
-- this id (the invitations of the first-run assistant offer it like any other level).
INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES
  ('a2ad2416-0c01-45b7-a621-0e5fb8a46b1a', 'Administrativo', '0')
ON CONFLICT DO NOTHING;
