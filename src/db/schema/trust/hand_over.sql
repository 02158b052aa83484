-- The steps by which the set-up, before it makes anything and again before it commits, gives the
-- database's owner what the set-up makes, as if the owner had made it, whoever ran the set-up (a
-- superuser, a member of the owner) and whoever held it before (a former owner). Only what the
-- set-up's role may give is given: the rest is told at sign-in. A role the desk no longer trusts
-- that holds nothing but the desk's own is handed over whole (the one way the server gives to
-- change the owner of the text type's extension); one that owns more here or on the server is
-- left to the person who looks after it.
-- Each row one statement, run in turn after the head in desk.sql: the roles handed over whole
-- first.
SELECT format('REASSIGN OWNED BY %s TO %I', CAST(CAST(r.oid AS regrole) AS text),
              (SELECT rolname FROM pg_roles WHERE oid = (SELECT oid FROM db_owner))) AS step, 0 AS phase
  FROM handed_whole r
UNION ALL
SELECT CASE m.cls
         WHEN CAST('pg_namespace' AS regclass) THEN
           format('ALTER SCHEMA %I OWNER TO %I', (SELECT nspname FROM pg_namespace WHERE oid = m.oid), o.rolname)
         WHEN CAST('pg_class' AS regclass) THEN
           format('ALTER %s %s OWNER TO %I',
                  CASE (SELECT relkind FROM pg_class WHERE oid = m.oid) WHEN 'S' THEN 'SEQUENCE'
                       WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'c' THEN 'TYPE'
                       WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END,
                  CAST(CAST(m.oid AS regclass) AS text), o.rolname)
         WHEN CAST('pg_proc' AS regclass) THEN
           format('ALTER ROUTINE %s OWNER TO %I', CAST(CAST(m.oid AS regprocedure) AS text), o.rolname)
         WHEN CAST('pg_operator' AS regclass) THEN
           format('ALTER OPERATOR %s OWNER TO %I', CAST(CAST(m.oid AS regoperator) AS text), o.rolname)
         WHEN CAST('pg_statistic_ext' AS regclass) THEN
           (SELECT format('ALTER STATISTICS %I.%I OWNER TO %I', n.nspname, x.stxname, o.rolname)
            FROM pg_statistic_ext x JOIN pg_namespace n ON n.oid = x.stxnamespace WHERE x.oid = m.oid)
       END,
       CASE WHEN m.cls = CAST('pg_namespace' AS regclass) THEN 1 ELSE 2 END
  FROM to_hand_over m CROSS JOIN (SELECT rolname FROM pg_roles WHERE oid = (SELECT oid FROM db_owner)) o
  WHERE pg_has_role(m.owner, 'USAGE') AND pg_has_role((SELECT oid FROM db_owner), 'USAGE')
ORDER BY phase
