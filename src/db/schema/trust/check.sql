-- The sign-in's check, after the head in desk.sql: what leaves the desk's statements open to
-- another role's code, and what of the desk's own is out of its owner's hands. One JSON object:
-- the database's owner (named as in SQL), whether it may log in, a superuser that may, whether
-- the signed-in role is one, what the set-up would hand over, and the findings, each an array whose first member is its kind. Names are given as SQL quotes them;
-- descriptions as the server words them.
SELECT json_build_object(
  'owner', (SELECT quote_ident(rolname) FROM pg_roles WHERE oid = (SELECT oid FROM db_owner)),
  'ownerLogs', (SELECT rolcanlogin FROM pg_roles WHERE oid = (SELECT oid FROM db_owner)),
  'superuser', (SELECT quote_ident(rolname) FROM pg_roles WHERE rolsuper AND rolcanlogin ORDER BY oid LIMIT 1),
  'signedInSuperuser', (SELECT rolsuper FROM pg_roles WHERE rolname = current_user),
  -- What of the desk's own the signed-in role would hand to the owner if it ran the set-up.
  'unhanded', (SELECT COUNT(*) FROM to_hand_over
               WHERE pg_has_role(owner, 'USAGE') AND pg_has_role((SELECT oid FROM db_owner), 'USAGE')),
  'findings', COALESCE((SELECT json_agg(f ORDER BY CAST(f AS text)) FROM (

  -- create, schema, grantee, passed on with grant option: a right to create on the path. One
  -- another role passed on goes with that role's own.
  SELECT json_build_array('create', quote_ident(nspname),
                          CASE WHEN grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST(grantee AS regrole) AS text) END,
                          is_grantable) AS f
  FROM rights WHERE grantor = nspowner OR grantor IN (SELECT oid FROM desk)

  UNION ALL
  -- trigger right, schema, grantee, grant option: a right to add triggers to its tables.
  SELECT json_build_array('trigger right', quote_ident(nspname),
                          CASE WHEN grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST(grantee AS regrole) AS text) END,
                          bool_or(is_grantable))
  FROM trigger_rights WHERE grantor = relowner OR grantor IN (SELECT oid FROM desk) GROUP BY nspname, grantee

  UNION ALL
  -- rule or policy, table, its name, the table's owner: the desk makes none.
  SELECT json_build_array('rule', format('%I.%I', t.nspname, t.relname), quote_ident(r.rulename),
                          CAST(CAST(t.relowner AS regrole) AS text))
  FROM pg_rewrite r JOIN desk_tables t ON t.oid = r.ev_class WHERE r.rulename <> '_RETURN'
  UNION ALL
  SELECT json_build_array('policy', format('%I.%I', t.nspname, t.relname), quote_ident(p.polname),
                          CAST(CAST(t.relowner AS regrole) AS text))
  FROM pg_policy p JOIN desk_tables t ON t.oid = p.polrelid
  UNION ALL
  SELECT json_build_array('row security', format('%I.%I', nspname, relname), '', CAST(CAST(relowner AS regrole) AS text))
  FROM desk_tables WHERE relrowsecurity OR relforcerowsecurity

  UNION ALL
  -- calls, table, what calls (trigger, default, generated, constraint, index, statistics, column,
  -- other), the name its line drops it by, the table's owner, what it is, what it calls, whose.
  SELECT json_build_array('calls', format('%I.%I', t.nspname, t.relname),
    CASE c.cls WHEN CAST('pg_trigger' AS regclass) THEN 'trigger'
               WHEN CAST('pg_attrdef' AS regclass) THEN
                 CASE WHEN (SELECT a.attgenerated FROM pg_attrdef ad JOIN pg_attribute a ON a.attrelid = ad.adrelid
                            AND a.attnum = ad.adnum WHERE ad.oid = c.oid) = '' THEN 'default' ELSE 'generated' END
               WHEN CAST('pg_constraint' AS regclass) THEN 'constraint'
               WHEN CAST('pg_statistic_ext' AS regclass) THEN 'statistics'
               WHEN CAST('pg_class' AS regclass) THEN
                 CASE WHEN c.oid = c.tbl THEN 'column'
                      WHEN (SELECT relkind FROM pg_class WHERE oid = c.oid) IN ('i', 'I') THEN 'index' ELSE 'other' END
               ELSE 'other' END,
    CASE c.cls WHEN CAST('pg_trigger' AS regclass) THEN (SELECT quote_ident(tgname) FROM pg_trigger WHERE oid = c.oid)
               WHEN CAST('pg_attrdef' AS regclass) THEN
                 (SELECT quote_ident(a.attname) FROM pg_attrdef ad JOIN pg_attribute a ON a.attrelid = ad.adrelid
                  AND a.attnum = ad.adnum WHERE ad.oid = c.oid)
               WHEN CAST('pg_constraint' AS regclass) THEN (SELECT quote_ident(conname) FROM pg_constraint WHERE oid = c.oid)
               WHEN CAST('pg_statistic_ext' AS regclass) THEN
                 (SELECT format('%I.%I', n.nspname, x.stxname) FROM pg_statistic_ext x
                  JOIN pg_namespace n ON n.oid = x.stxnamespace WHERE x.oid = c.oid)
               WHEN CAST('pg_class' AS regclass) THEN
                 (SELECT format('%I.%I', n.nspname, k.relname) FROM pg_class k
                  JOIN pg_namespace n ON n.oid = k.relnamespace WHERE k.oid = c.oid)
               ELSE '' END,
    CAST(CAST(t.relowner AS regrole) AS text),
    pg_describe_object(c.cls, c.oid, 0), pg_describe_object(c.refcls, c.refoid, 0),
    COALESCE(CAST(CAST(CASE c.refcls WHEN CAST('pg_proc' AS regclass) THEN (SELECT proowner FROM pg_proc WHERE oid = c.refoid)
                                      WHEN CAST('pg_operator' AS regclass) THEN (SELECT oprowner FROM pg_operator WHERE oid = c.refoid)
                                      WHEN CAST('pg_type' AS regclass) THEN (SELECT typowner FROM pg_type WHERE oid = c.refoid)
                                      WHEN CAST('pg_collation' AS regclass) THEN
                                        (SELECT collowner FROM pg_collation WHERE oid = c.refoid)
                                      WHEN CAST('pg_class' AS regclass) THEN (SELECT relowner FROM pg_class WHERE oid = c.refoid)
                                 END AS regrole) AS text), ''))
  FROM calls c JOIN desk_tables t ON t.oid = c.tbl
  WHERE c.cls NOT IN (CAST('pg_rewrite' AS regclass), CAST('pg_policy' AS regclass))

  UNION ALL
  -- object, schema, role, what it is: what another role made in a schema of the path that is not
  -- the desk's own.
  SELECT json_build_array('object', quote_ident(s.nspname), CAST(CAST(o.owner AS regrole) AS text),
                          pg_describe_object(o.cls, o.oid, 0))
  FROM owned o JOIN schemas s ON s.oid = o.nsp AND s.on_path
  WHERE o.owner NOT IN (SELECT oid FROM desk)
    AND (o.cls, o.oid) NOT IN (SELECT cls, oid FROM desk_made)

  UNION ALL
  -- held, role, whether it may log in, how many, a few of them, how many other objects of this
  -- database it owns, a few of those, the databases and tablespaces it owns: the desk's own
  -- objects held by a role the desk no longer trusts (a former owner, a member that left).
  SELECT json_build_array('held', CAST(CAST(r.oid AS regrole) AS text), r.rolcanlogin,
    (SELECT COUNT(*) FROM desk_held m WHERE m.owner = r.oid),
    (SELECT json_agg(d ORDER BY k, d) FROM (
       SELECT m.cls <> CAST('pg_namespace' AS regclass) AS k, pg_describe_object(m.cls, m.oid, 0) AS d FROM desk_held m
       WHERE m.owner = r.oid ORDER BY 1, 2 LIMIT 3) few),
    (SELECT COUNT(*) FROM holders_else e WHERE e.role = r.oid AND NOT e.shared),
    (SELECT json_agg(d ORDER BY d) FROM (
       SELECT pg_describe_object(e.cls, e.oid, 0) AS d FROM holders_else e WHERE e.role = r.oid AND NOT e.shared
       ORDER BY 1 LIMIT 3) few),
    (SELECT json_agg(d ORDER BY d) FROM (
       SELECT pg_describe_object(e.cls, e.oid, 0) AS d FROM holders_else e WHERE e.role = r.oid AND e.shared) shared))
  FROM holders r

  UNION ALL
  -- replica identity / unlogged, table, its owner: a desk table that names no row to a
  -- publication (which then refuses the desk's UPDATE and DELETE), or whose rows a crash of the
  -- server empties. trigger disabled, table, trigger, its owner: a trigger of the desk's that no
  -- longer fires (one that fires only for a replica is as good as off).
  SELECT json_build_array(k.kind, format('%I.%I', t.nspname, t.relname), CAST(CAST(t.relowner AS regrole) AS text))
  FROM desk_tables t JOIN pg_class c ON c.oid = t.oid
  CROSS JOIN LATERAL (VALUES ('replica identity', c.relreplident = 'n'), ('unlogged', c.relpersistence = 'u')) k(kind, found)
  WHERE k.found
  UNION ALL
  SELECT json_build_array('trigger disabled', format('%I.%I', t.nspname, t.relname), quote_ident(g.tgname),
                          CAST(CAST(t.relowner AS regrole) AS text))
  FROM pg_trigger g JOIN desk_tables t ON t.oid = g.tgrelid
  WHERE NOT g.tgisinternal AND g.tgenabled IN ('D', 'R') AND (CAST('pg_proc' AS regclass), g.tgfoid) IN (SELECT cls, oid FROM desk_made)
  ) findings), '[]'))
