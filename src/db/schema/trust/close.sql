-- The steps by which the set-up, first and again before it commits, takes back the rights of
-- other roles to create in the desk's path and to add triggers to its tables, where the set-up's
-- role may (it is the owner's, or a superuser), with whatever was passed on from them. Each row
-- one statement, run in turn after the head in desk.sql.
SELECT format('REVOKE CREATE ON SCHEMA %I FROM %s CASCADE', nspname,
              CASE WHEN grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST(grantee AS regrole) AS text) END) AS step
  FROM rights WHERE grantor = nspowner AND pg_has_role(nspowner, 'USAGE')
UNION ALL
SELECT format('REVOKE TRIGGER ON TABLE %I.%I FROM %s CASCADE', nspname, relname,
              CASE WHEN grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST(grantee AS regrole) AS text) END)
  FROM trigger_rights WHERE grantor = relowner AND pg_has_role(relowner, 'USAGE')
