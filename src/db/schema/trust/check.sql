-- The sign-in's check, after the head in desk.sql: what leaves the desk's statements open to
-- another role's code, and what of the desk's own is out of its owner's hands. One JSON object:
-- the database and its owner (named as in SQL), whether the owner may log in, the server's port,
-- whether the signed-in role is a superuser, what the set-up would hand over, and the findings, each
-- an array whose first member is its kind. Names are given as SQL quotes them, and what the
-- findings name in the desk's words made of such names (`named`), never in the server's own
-- descriptions, whose names are bare: no name can then read as words of the desk's.
,
-- Who may drop what a role owns in a schema: that role where it may run a line there, else the
-- schema's owner where it may (a member that left the owner's role no longer uses the desk's
-- schemas, and their owner drops what stands in them); none ('') leaves it to a superuser.
droppers (owner, nsp, role) AS (
  SELECT p.owner, p.nsp,
         COALESCE(CAST(CAST(CASE
           WHEN p.owner IN (SELECT oid FROM runners) AND has_schema_privilege(p.owner, n.oid, 'USAGE') THEN p.owner
           WHEN n.nspowner IN (SELECT oid FROM runners) AND has_schema_privilege(n.nspowner, n.oid, 'USAGE')
             THEN n.nspowner END AS regrole) AS text), '')
  FROM (SELECT owner, nsp FROM owned UNION SELECT stxowner, stxnamespace FROM pg_statistic_ext) p
  JOIN pg_namespace n ON n.oid = p.nsp),
-- The desk's functions as its set-up makes them, as the desk reads them from its own set-up
-- (bound as $1), and each function of such a name and arguments where it stands now.
routines AS (
  SELECT x->>'key' AS key, x->>'name' AS name, x->>'args' AS args, x->>'kind' AS kind, x->>'src' AS src,
         x->>'lang' AS lang, x->>'returns' AS returns, x->>'volatility' AS volatility, x->>'parallel' AS parallel,
         CAST(x->>'definer' AS boolean) AS definer, CAST(x->>'strict' AS boolean) AS strict,
         ARRAY(SELECT json_array_elements_text(x->'config')) AS config
  FROM json_array_elements(CAST($1 AS json)) x),
routines_at AS (
  SELECT r.*, p.oid, p.proowner, p.prokind, n.nspname,
         CASE WHEN p.prokind = 'a' THEN
           (SELECT format('%s;%s;%s;%s;%s', CAST(a.aggtransfn AS regprocedure), format_type(a.aggtranstype, NULL),
                          a.aggfinalfn, a.aggcombinefn, a.agginitval) FROM pg_aggregate a WHERE a.aggfnoid = p.oid)
           ELSE p.prosrc END AS now_src,
         (SELECT CAST(lanname AS text) FROM pg_language WHERE oid = p.prolang) AS now_lang,
         format_type(p.prorettype, NULL) AS now_returns, p.proretset, p.provolatile, p.proparallel, p.prosecdef,
         p.proisstrict, COALESCE(p.proconfig, CAST('{}' AS text[])) AS now_config
  FROM routines r JOIN pg_proc p ON p.proname = r.name
    AND replace(oidvectortypes(p.proargtypes), (SELECT name FROM citext_type), 'dalvo_text.citext') = r.args
  JOIN pg_namespace n ON n.oid = p.pronamespace),
-- A desk function another role moved out of the desk's places, where none stands in dalvo.
moved AS (
  SELECT m.* FROM routines_at m
  WHERE m.nspname NOT IN ('dalvo', 'public', 'pg_catalog') AND m.proowner IN (SELECT oid FROM desk)
    AND NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.classid = CAST('pg_proc' AS regclass) AND e.objid = m.oid
                      AND e.deptype = 'e')
    AND NOT EXISTS (SELECT 1 FROM routines_at d WHERE d.key = m.key AND d.nspname = 'dalvo')),
-- What the findings name.
shown (cls, oid) AS (
  SELECT cls, oid FROM calls
  UNION SELECT refcls, refoid FROM calls
  UNION SELECT cls, oid FROM owned WHERE (cls, oid) NOT IN (SELECT cls, oid FROM desk_made)
  UNION SELECT cls, oid FROM desk_held WHERE owner IN (SELECT oid FROM holders)
  UNION SELECT cls, oid FROM holders_else),
-- Each as the words name it: its kind and its names, quoted (the server's identity of an object
-- quotes every name in it, where its description leaves them bare); a trigger, default or
-- constraint with its table. Where it is listed among what a role owns, a member of an extension
-- is named as its extension.
named (cls, oid, words, listed) AS (
  SELECT s.cls, s.oid, w.words,
         COALESCE((SELECT format('extension %I', e.extname) FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid
                   WHERE d.classid = s.cls AND d.objid = s.oid AND d.refclassid = CAST('pg_extension' AS regclass)
                     AND d.deptype = 'e'), w.words)
  FROM shown s CROSS JOIN LATERAL pg_identify_object(s.cls, s.oid, 0) i CROSS JOIN LATERAL (SELECT CASE i.type
    WHEN 'trigger' THEN
      (SELECT format('trigger %I on table %I.%I', t.tgname, n.nspname, c.relname) FROM pg_trigger t
       JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE t.oid = s.oid)
    WHEN 'default value' THEN
      (SELECT format('default value for column %I of table %I.%I', a.attname, n.nspname, c.relname) FROM pg_attrdef d
       JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum JOIN pg_class c ON c.oid = d.adrelid
       JOIN pg_namespace n ON n.oid = c.relnamespace WHERE d.oid = s.oid)
    WHEN 'table constraint' THEN
      (SELECT format('constraint %I on table %I.%I', k.conname, n.nspname, c.relname) FROM pg_constraint k
       JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE k.oid = s.oid)
    -- Argument and type names as the path names them (the identity qualifies even pg_catalog's).
    WHEN 'function' THEN 'function ' || CAST(CAST(s.oid AS regprocedure) AS text)
    WHEN 'aggregate' THEN 'aggregate ' || CAST(CAST(s.oid AS regprocedure) AS text)
    WHEN 'procedure' THEN 'procedure ' || CAST(CAST(s.oid AS regprocedure) AS text)
    WHEN 'operator' THEN 'operator ' || CAST(CAST(s.oid AS regoperator) AS text)
    WHEN 'type' THEN 'type ' || format_type(s.oid, NULL)
    WHEN 'domain' THEN 'domain ' || format_type(s.oid, NULL)
    ELSE i.type || ' ' || i.identity
  END AS words) w)
SELECT json_build_object(
  'database', quote_ident(current_database()),
  'owner', (SELECT quote_ident(rolname) FROM pg_roles WHERE oid = (SELECT oid FROM db_owner)),
  'ownerLogs', (SELECT rolcanlogin FROM pg_roles WHERE oid = (SELECT oid FROM db_owner)),
  -- Whether a line may name the owner to run it (it, or a member acting as it, can sign in).
  'ownerRuns', (SELECT oid FROM db_owner) IN (SELECT oid FROM runners),
  -- The server's own port, which names its socket, where a superuser's line runs.
  'port', current_setting('port'),
  'signedInSuperuser', (SELECT rolsuper FROM pg_roles WHERE rolname = current_user),
  -- What of the desk's own the signed-in role would hand to the owner if it ran the set-up.
  'unhanded', (SELECT COUNT(*) FROM to_hand_over
               WHERE pg_has_role(owner, 'USAGE') AND pg_has_role((SELECT oid FROM db_owner), 'USAGE'))
              + (SELECT COUNT(*) FROM handed_whole),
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
  -- rule or policy, table, its name, the table's owner, whether that owner may run a line on the
  -- table: the desk makes none.
  SELECT json_build_array('rule', format('%I.%I', t.nspname, t.relname), quote_ident(r.rulename),
                          CAST(CAST(t.relowner AS regrole) AS text), t.owner_runs)
  FROM pg_rewrite r JOIN desk_tables t ON t.oid = r.ev_class WHERE r.rulename <> '_RETURN'
  UNION ALL
  SELECT json_build_array('policy', format('%I.%I', t.nspname, t.relname), quote_ident(p.polname),
                          CAST(CAST(t.relowner AS regrole) AS text), t.owner_runs)
  FROM pg_policy p JOIN desk_tables t ON t.oid = p.polrelid
  UNION ALL
  SELECT json_build_array('row security', format('%I.%I', nspname, relname), '', CAST(CAST(relowner AS regrole) AS text),
                          owner_runs)
  FROM desk_tables WHERE relrowsecurity OR relforcerowsecurity

  UNION ALL
  -- calls, table, what calls (trigger, default, generated, constraint, index, statistics, column,
  -- other), the name its line drops it by, the table's owner, what it is, what it calls, whose,
  -- whether the table's owner may run a line on it, and for a statistics object, who may drop it
  -- (its own owner, else its schema's, where that one may run a line there; else none).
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
    CAST(CAST(t.relowner AS regrole) AS text), caller.words, callee.words,
    COALESCE(CAST(CAST(CASE c.refcls WHEN CAST('pg_proc' AS regclass) THEN (SELECT proowner FROM pg_proc WHERE oid = c.refoid)
                                      WHEN CAST('pg_operator' AS regclass) THEN (SELECT oprowner FROM pg_operator WHERE oid = c.refoid)
                                      WHEN CAST('pg_type' AS regclass) THEN (SELECT typowner FROM pg_type WHERE oid = c.refoid)
                                      WHEN CAST('pg_collation' AS regclass) THEN
                                        (SELECT collowner FROM pg_collation WHERE oid = c.refoid)
                                      WHEN CAST('pg_class' AS regclass) THEN (SELECT relowner FROM pg_class WHERE oid = c.refoid)
                                 END AS regrole) AS text), ''),
    t.owner_runs,
    CASE WHEN c.cls = CAST('pg_statistic_ext' AS regclass) THEN
      (SELECT d.role FROM pg_statistic_ext x JOIN droppers d ON d.owner = x.stxowner AND d.nsp = x.stxnamespace
       WHERE x.oid = c.oid) END)
  FROM calls c JOIN desk_tables t ON t.oid = c.tbl JOIN named caller ON caller.cls = c.cls AND caller.oid = c.oid
  JOIN named callee ON callee.cls = c.refcls AND callee.oid = c.refoid
  WHERE c.cls NOT IN (CAST('pg_rewrite' AS regclass), CAST('pg_policy' AS regclass))
    -- Told below on their own: a desk function moved away, a column's domain, a table's parent,
    -- another table's foreign key.
    AND (c.refcls, c.refoid) NOT IN (SELECT CAST('pg_proc' AS regclass), oid FROM moved)
    AND NOT (c.refcls = CAST('pg_type' AS regclass) AND c.cls IN (CAST('pg_class' AS regclass), CAST('pg_attrdef' AS regclass))
             AND (SELECT typtype FROM pg_type WHERE oid = c.refoid) = 'd'
             AND c.refoid IN (SELECT atttypid FROM pg_attribute WHERE attrelid = c.tbl AND attnum > 0 AND NOT attisdropped))
    AND NOT (c.cls = CAST('pg_class' AS regclass) AND c.oid = c.tbl
             AND (c.tbl, c.refoid) IN (SELECT inhrelid, inhparent FROM pg_inherits))
    AND NOT (c.cls = CAST('pg_constraint' AS regclass) AND (SELECT conrelid FROM pg_constraint WHERE oid = c.oid) <> c.tbl)

  UNION ALL
  -- object, schema, role, what it is, who may remove it (as droppers gives it): what another role
  -- made in a schema of the path that is not the desk's own.
  SELECT json_build_array('object', quote_ident(nspname), CAST(CAST(owner AS regrole) AS text), listed,
                          (SELECT d.role FROM droppers d WHERE d.owner = made.owner AND d.nsp = made.nsp)) FROM (
    SELECT DISTINCT s.nspname, s.oid AS nsp, o.owner, n.listed
    FROM owned o JOIN schemas s ON s.oid = o.nsp AND s.on_path JOIN named n ON n.cls = o.cls AND n.oid = o.oid
    WHERE (o.cls, o.oid) NOT IN (SELECT cls, oid FROM desk_made)) made

  UNION ALL
  -- routine, its key, the function as SQL names it, its owner, whether an aggregate, whether its
  -- owner may make it again (in dalvo, of the text type's schema's types): a desk function in
  -- dalvo that is not as the set-up makes it (its body, language, result, volatility, security or
  -- settings).
  SELECT json_build_array('routine', r.key, format('%I.%I(%s)', r.nspname, r.name, r.args),
                          CAST(CAST(r.proowner AS regrole) AS text), r.kind = 'a',
                          r.proowner IN (SELECT oid FROM runners) AND has_schema_privilege(r.proowner, 'dalvo', 'USAGE')
                          AND has_schema_privilege(r.proowner, 'dalvo', 'CREATE')
                          AND NOT EXISTS (SELECT 1 FROM pg_namespace x WHERE x.nspname = 'dalvo_text'
                                            AND NOT has_schema_privilege(r.proowner, x.oid, 'USAGE')))
  FROM routines_at r
  WHERE r.nspname = 'dalvo'
    AND (r.prokind <> r.kind OR r.now_src IS DISTINCT FROM r.src
         OR (r.kind <> 'a' AND (r.now_lang, r.now_returns, r.proretset, CAST(r.provolatile AS text), CAST(r.proparallel AS text),
                                r.prosecdef, r.proisstrict, r.now_config)
                               IS DISTINCT FROM (r.lang, r.returns, false, r.volatility, r.parallel, r.definer, r.strict, r.config)))

  UNION ALL
  -- moved routine, the function as SQL names it, whether an aggregate, its owner, whether its
  -- owner may move it back: a desk function moved out of dalvo.
  SELECT json_build_array('moved routine', format('%I.%I(%s)', nspname, name, args), prokind = 'a',
                          CAST(CAST(proowner AS regrole) AS text),
                          proowner IN (SELECT oid FROM runners) AND has_schema_privilege(proowner, nspname, 'USAGE')
                          AND EXISTS (SELECT 1 FROM pg_namespace d WHERE d.nspname = 'dalvo'
                                        AND has_schema_privilege(proowner, d.oid, 'CREATE')))
  FROM moved

  UNION ALL
  -- moved table, the table where it stands, the desk's schema it belongs in, its owner, whether
  -- its owner may move it back: a desk table moved out of its schema (the desk's tables as the
  -- session's setting names them).
  SELECT json_build_array('moved table', format('%I.%I', n.nspname, c.relname), quote_ident(x.schema),
                          CAST(CAST(c.relowner AS regrole) AS text),
                          c.relowner IN (SELECT oid FROM runners) AND has_schema_privilege(c.relowner, n.oid, 'USAGE')
                          AND EXISTS (SELECT 1 FROM pg_namespace d WHERE d.nspname = x.schema
                                        AND has_schema_privilege(c.relowner, d.oid, 'CREATE')))
  FROM (SELECT split_part(t, '.', 1) AS schema, split_part(t, '.', 2) AS name
        FROM unnest(string_to_array(current_setting('dalvo.desk_tables'), ',')) t) x
  JOIN pg_class c ON c.relname = x.name AND c.relkind IN ('r', 'p')
  JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname NOT IN (SELECT nspname FROM schemas) AND n.nspname <> 'pg_catalog'
    AND c.relowner IN (SELECT oid FROM desk)
    AND NOT EXISTS (SELECT 1 FROM pg_class d JOIN pg_namespace dn ON dn.oid = d.relnamespace
                    WHERE dn.nspname = x.schema AND d.relname = x.name)

  UNION ALL
  -- inherits, the child table, the parent table, the child's owner, the parent's owner, whether a
  -- partition, whether the owner whose line it is (the parent's for a partition, else the
  -- child's) may run it (it signs in and may name both tables): a table that inherits from a desk
  -- table, or a desk table that inherits from another (the desk makes none).
  SELECT json_build_array('inherits', format('%I.%I', cn.nspname, c.relname), format('%I.%I', pn.nspname, p.relname),
                          CAST(CAST(c.relowner AS regrole) AS text), CAST(CAST(p.relowner AS regrole) AS text),
                          c.relispartition,
                          w.runner IN (SELECT oid FROM runners) AND has_schema_privilege(w.runner, c.relnamespace, 'USAGE')
                          AND has_schema_privilege(w.runner, p.relnamespace, 'USAGE'))
  FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid JOIN pg_namespace cn ON cn.oid = c.relnamespace
  JOIN pg_class p ON p.oid = i.inhparent JOIN pg_namespace pn ON pn.oid = p.relnamespace
  CROSS JOIN LATERAL (SELECT CASE WHEN c.relispartition THEN p.relowner ELSE c.relowner END AS runner) w
  WHERE i.inhparent IN (SELECT oid FROM desk_tables) OR i.inhrelid IN (SELECT oid FROM desk_tables)

  UNION ALL
  -- foreign key, another table, its constraint, that table's owner, the desk table it refers to,
  -- whether that owner may run a line on its table: another table's foreign key on a desk table.
  SELECT json_build_array('foreign key', format('%I.%I', n.nspname, c.relname), quote_ident(k.conname),
                          CAST(CAST(c.relowner AS regrole) AS text), format('%I.%I', t.nspname, t.relname),
                          c.relowner IN (SELECT oid FROM runners) AND has_schema_privilege(c.relowner, n.oid, 'USAGE'))
  FROM pg_constraint k JOIN desk_tables t ON t.oid = k.confrelid
  JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE k.contype = 'f' AND k.conrelid NOT IN (SELECT oid FROM desk_tables)

  UNION ALL
  -- domain, table, column, the table's owner, the domain, its owner, the type it stands for,
  -- whether the table's owner may run a line on it: a desk column given a domain that is neither
  -- the server's nor the desk's.
  SELECT json_build_array('domain', format('%I.%I', t.nspname, t.relname), quote_ident(a.attname),
                          CAST(CAST(t.relowner AS regrole) AS text), format('%I.%I', dn.nspname, d.typname),
                          CAST(CAST(d.typowner AS regrole) AS text), format_type(d.typbasetype, d.typtypmod),
                          t.owner_runs)
  FROM desk_tables t JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
  JOIN pg_type d ON d.oid = a.atttypid AND d.typtype = 'd' AND d.oid >= 16384
  JOIN pg_namespace dn ON dn.oid = d.typnamespace
  WHERE (CAST('pg_type' AS regclass), d.oid) NOT IN (SELECT cls, oid FROM desk_made) AND dn.nspname <> 'pg_catalog'

  UNION ALL
  -- held, role, whether it may log in, how many, a few of them, how many other objects of this
  -- database it owns, a few of those, the databases and tablespaces it owns, whether it is the
  -- login signed in, whether it holds what only REASSIGN OWNED gives away (the text type's
  -- extension): the desk's own objects held by a role the desk no longer trusts (a former owner,
  -- a member that left).
  SELECT json_build_array('held', CAST(CAST(r.oid AS regrole) AS text), r.rolcanlogin,
    (SELECT COUNT(DISTINCT n.listed) FROM desk_held m JOIN named n ON n.cls = m.cls AND n.oid = m.oid
     WHERE m.owner = r.oid),
    (SELECT json_agg(d ORDER BY k, d) FROM (
       SELECT DISTINCT m.cls <> CAST('pg_namespace' AS regclass) AS k, n.listed AS d FROM desk_held m
       JOIN named n ON n.cls = m.cls AND n.oid = m.oid WHERE m.owner = r.oid ORDER BY 1, 2 LIMIT 3) few),
    (SELECT COUNT(DISTINCT n.listed) FROM holders_else e JOIN named n ON n.cls = e.cls AND n.oid = e.oid
     WHERE e.role = r.oid AND NOT e.shared),
    (SELECT json_agg(d ORDER BY d) FROM (
       SELECT DISTINCT n.listed AS d FROM holders_else e JOIN named n ON n.cls = e.cls AND n.oid = e.oid
       WHERE e.role = r.oid AND NOT e.shared ORDER BY 1 LIMIT 3) few),
    (SELECT json_agg(d ORDER BY d) FROM (
       SELECT DISTINCT n.listed AS d FROM holders_else e JOIN named n ON n.cls = e.cls AND n.oid = e.oid
       WHERE e.role = r.oid AND e.shared) shared),
    r.oid = (SELECT oid FROM pg_roles WHERE rolname = current_user),
    EXISTS (SELECT 1 FROM desk_held m WHERE m.owner = r.oid AND (m.cls, m.oid) NOT IN (SELECT cls, oid FROM to_hand_over)))
  FROM holders r

  UNION ALL
  -- replica identity / unlogged, table, its owner, whether it may run a line on it: a desk table
  -- that names no row to a publication (which then refuses the desk's UPDATE and DELETE), or whose
  -- rows a crash of the server empties. trigger disabled, table, trigger, its owner, the same: a
  -- trigger of the desk's that no longer fires (one that fires only for a replica is as good as
  -- off).
  SELECT json_build_array(k.kind, format('%I.%I', t.nspname, t.relname), CAST(CAST(t.relowner AS regrole) AS text),
                          t.owner_runs)
  FROM desk_tables t JOIN pg_class c ON c.oid = t.oid
  CROSS JOIN LATERAL (VALUES ('replica identity', c.relreplident = 'n'), ('unlogged', c.relpersistence = 'u')) k(kind, found)
  WHERE k.found
  UNION ALL
  SELECT json_build_array('trigger disabled', format('%I.%I', t.nspname, t.relname), quote_ident(g.tgname),
                          CAST(CAST(t.relowner AS regrole) AS text), t.owner_runs)
  FROM pg_trigger g JOIN desk_tables t ON t.oid = g.tgrelid
  WHERE NOT g.tgisinternal AND g.tgenabled IN ('D', 'R') AND (CAST('pg_proc' AS regclass), g.tgfoid) IN (SELECT cls, oid FROM desk_made)
  ) findings), '[]'))
