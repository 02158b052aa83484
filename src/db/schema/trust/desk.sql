-- Whom and what a desk trusts on the server: the head (a WITH list) of the sign-in's check, of
-- the set-up's taking back of rights and of its handing over. Read with the path pinned to
-- pg_catalog, and only from the server's catalogs, so that any login may read it.
--
-- The desk's own roles are the superusers and the database's owner with the roles that are
-- members of it: no other login can make itself one of them. What the desk's set-up makes is
-- known by place and name: its schemas, the tables its migrations make in them, its functions and
-- operators in dalvo, the text type's extension (and the trigram extension beside it), its statistics.
WITH db_owner AS (SELECT datdba AS oid FROM pg_database WHERE datname = current_database()),
desk AS (SELECT r.oid FROM pg_roles r
         WHERE r.rolsuper OR pg_has_role(r.oid, (SELECT oid FROM db_owner), 'MEMBER')),
-- The lock keeper owns the one function the set-up hands it, and nothing else of the desk's.
keeper AS (SELECT oid FROM pg_roles WHERE rolname = 'dalvo_lock_keeper' AND NOT rolcanlogin AND NOT rolsuper),
schemas AS (SELECT oid, nspname, nspowner, nspacl, nspname IN ('inventory', 'dalvo', 'dalvo_text') AS on_path
            FROM pg_namespace
            WHERE nspname IN ('inventory', 'dalvo', 'dalvo_text', 'patient_data', 'billing', 'build_file', 'password',
                              'station', 'radiology')),
-- Another role's right to create in a schema of the desk's path, where names are looked up.
rights AS (SELECT s.nspname, s.nspowner, a.grantee, a.grantor, a.is_grantable
           FROM schemas s CROSS JOIN LATERAL aclexplode(s.nspacl) a
           WHERE s.on_path AND a.privilege_type = 'CREATE' AND a.grantee <> s.nspowner
             AND (a.grantee = 0 OR a.grantee NOT IN (SELECT oid FROM desk))),
-- The relations the set-up makes: the tables its migrations name, each schema's migration list
-- and the desk's own in dalvo, as the desk tells them (the setting dalvo.desk_tables, schema.table
-- in the server's spelling, comma-separated), and what goes with them, their indexes and the
-- sequences of their columns. Another login's own table in a desk schema is not one of them.
desk_named AS (SELECT c.oid FROM pg_class c JOIN schemas s ON s.oid = c.relnamespace
               WHERE s.nspname || '.' || c.relname = ANY (string_to_array(current_setting('dalvo.desk_tables'), ','))),
desk_relations AS (
  SELECT oid FROM desk_named
  UNION ALL
  SELECT indexrelid FROM pg_index WHERE indrelid IN (SELECT oid FROM desk_named)
  UNION ALL
  SELECT d.objid FROM pg_depend d
  WHERE d.classid = CAST('pg_class' AS regclass) AND d.refclassid = CAST('pg_class' AS regclass)
    AND d.refobjid IN (SELECT oid FROM desk_named) AND d.deptype IN ('a', 'i')
    AND (SELECT relkind FROM pg_class WHERE oid = d.objid) = 'S'),
-- The logins that can sign in to this database now: each may log in, its password has not expired
-- and, but for a superuser, it holds CONNECT here and neither its connection limit nor the
-- database's is 0.
signs_in AS (SELECT r.oid FROM pg_roles r JOIN pg_database d ON d.datname = current_database()
             WHERE r.rolcanlogin AND d.datallowconn AND (r.rolvaliduntil IS NULL OR r.rolvaliduntil > now())
               AND (r.rolsuper OR (r.rolconnlimit <> 0 AND d.datconnlimit <> 0
                                   AND has_database_privilege(r.oid, d.oid, 'CONNECT')))),
-- The roles a printed line may name to run it: a login that can sign in, and the database's owner
-- where it can, or, where it may not log in at all, where a login that acts as it (a member that
-- inherits its rights, not a superuser) can. One runs a line where it also has the rights the line
-- needs. A superuser is never named as a login: it reaches the server its own way (over the
-- server's socket), which the words give a superuser.
runners AS (
  SELECT s.oid FROM signs_in s JOIN pg_roles r ON r.oid = s.oid WHERE NOT r.rolsuper
  UNION
  SELECT o.oid FROM db_owner o JOIN pg_roles r ON r.oid = o.oid
  WHERE NOT r.rolcanlogin
    AND EXISTS (SELECT 1 FROM signs_in s JOIN pg_roles m ON m.oid = s.oid
                WHERE NOT m.rolsuper AND m.oid <> o.oid AND pg_has_role(m.oid, o.oid, 'USAGE'))),
-- With each, whether its owner may run a line on it: it uses the table's schema (a member that
-- left the database's owner no longer does).
desk_tables AS (SELECT c.oid, c.relname, c.relowner, c.relacl, c.relrowsecurity, c.relforcerowsecurity, s.nspname,
                       c.relowner IN (SELECT oid FROM runners) AND has_schema_privilege(c.relowner, s.oid, 'USAGE')
                         AS owner_runs
                FROM pg_class c JOIN schemas s ON s.oid = c.relnamespace
                WHERE c.relkind IN ('r', 'p') AND c.oid IN (SELECT oid FROM desk_named)),
-- Another role's right to add a trigger to a desk table.
trigger_rights AS (SELECT t.nspname, t.relname, t.relowner, a.grantee, a.grantor, a.is_grantable
                   FROM desk_tables t CROSS JOIN LATERAL aclexplode(t.relacl) a
                   WHERE a.privilege_type = 'TRIGGER' AND a.grantee <> t.relowner
                     AND (a.grantee = 0 OR a.grantee NOT IN (SELECT oid FROM desk))),
citext AS (SELECT oid, extowner FROM pg_extension WHERE extname = 'citext'),
-- The trigram extension that the buyer names' index is made of, where the set-up puts it: beside
-- the text type, where only the desk's roles create. Elsewhere it is not the desk's.
trigrams AS (SELECT e.oid, e.extowner FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
             WHERE e.extname = 'pg_trgm' AND n.nspname = 'dalvo_text'),
-- The text type as the server names it where it stands now (an earlier set-up left it in public).
citext_type AS (SELECT format_type(t.oid, NULL) AS name FROM pg_type t JOIN pg_depend d
                  ON d.classid = CAST('pg_type' AS regclass) AND d.objid = t.oid AND d.deptype = 'e'
                WHERE t.typname = 'citext' AND d.refobjid IN (SELECT oid FROM citext)),
-- Where the desk's functions stand: dalvo, or public where an earlier set-up left them (made by
-- a role of the desk's; the set-up moves them).
routine_places AS (SELECT oid, nspname FROM pg_namespace WHERE nspname IN ('dalvo', 'public')),
-- What the set-up makes, and who owns it now.
desk_made (cls, oid, owner) AS (
  SELECT CAST('pg_namespace' AS regclass), oid, nspowner FROM schemas
  UNION ALL
  SELECT CAST('pg_class' AS regclass), c.oid, c.relowner FROM pg_class c WHERE c.oid IN (SELECT oid FROM desk_relations)
  UNION ALL
  SELECT CAST('pg_type' AS regclass), t.oid, t.typowner FROM pg_type t
  WHERE t.typnamespace IN (SELECT oid FROM schemas)
    AND (t.typrelid IN (SELECT oid FROM desk_relations)
         OR EXISTS (SELECT 1 FROM pg_type e WHERE e.oid = t.typelem AND e.typrelid IN (SELECT oid FROM desk_relations)))
  UNION ALL
  SELECT CAST('pg_proc' AS regclass), p.oid, p.proowner FROM pg_proc p JOIN routine_places n ON n.oid = p.pronamespace
  WHERE (n.nspname = 'dalvo' OR p.proowner IN (SELECT oid FROM desk))
    AND (p.proname, replace(oidvectortypes(p.proargtypes), (SELECT name FROM citext_type), 'dalvo_text.citext')) IN (
      ('getdate', ''), ('host_id', ''), ('upper', 'dalvo_text.citext'), ('lower', 'dalvo_text.citext'),
      ('btrim', 'dalvo_text.citext'), ('ltrim', 'dalvo_text.citext'), ('rtrim', 'dalvo_text.citext'),
      ('substr', 'dalvo_text.citext, integer'), ('substr', 'dalvo_text.citext, integer, integer'),
      ('dalvo_citext_cat', 'dalvo_text.citext, dalvo_text.citext'), ('end_silent_lock_holder', 'integer'),
      ('ci_eq', 'dalvo_text.citext, dalvo_text.citext'), ('ci_ne', 'dalvo_text.citext, dalvo_text.citext'),
      ('blank_key', 'dalvo_text.citext'), ('dalvo_concat_step', 'text, text'), ('group_concat', 'text'),
      ('dalvo_sync_identity', ''))
  UNION ALL
  SELECT CAST('pg_operator' AS regclass), o.oid, o.oprowner FROM pg_operator o JOIN routine_places n ON n.oid = o.oprnamespace
  WHERE (n.nspname = 'dalvo' OR o.oprowner IN (SELECT oid FROM desk)) AND o.oprname IN ('||', '=', '<>')
    AND format_type(o.oprleft, NULL) = (SELECT name FROM citext_type)
    AND format_type(o.oprright, NULL) = (SELECT name FROM citext_type)
  UNION ALL
  SELECT CAST('pg_statistic_ext' AS regclass), x.oid, x.stxowner FROM pg_statistic_ext x
  WHERE x.stxnamespace IN (SELECT oid FROM schemas)
  UNION ALL
  SELECT CAST('pg_extension' AS regclass), oid, extowner FROM citext
  UNION ALL
  SELECT d.classid, d.objid, (SELECT extowner FROM citext) FROM pg_depend d
  WHERE d.refclassid = CAST('pg_extension' AS regclass) AND d.refobjid IN (SELECT oid FROM citext) AND d.deptype = 'e'
  UNION ALL
  SELECT CAST('pg_extension' AS regclass), oid, extowner FROM trigrams
  UNION ALL
  SELECT d.classid, d.objid, (SELECT extowner FROM trigrams) FROM pg_depend d
  WHERE d.refclassid = CAST('pg_extension' AS regclass) AND d.refobjid IN (SELECT oid FROM trigrams) AND d.deptype = 'e'),
-- What runs with a desk table: the table itself (its columns' types) and what hangs on it, its
-- defaults, checks, indexes, triggers, rules, policies and statistics, whatever kind the server
-- records it as. A view or another table that only reads a desk table is not part of it.
hangers (tbl, cls, oid) AS (
  SELECT oid, CAST('pg_class' AS regclass), oid FROM desk_tables
  UNION
  SELECT d.refobjid, d.classid, d.objid FROM pg_depend d
  WHERE d.refclassid = CAST('pg_class' AS regclass) AND d.refobjid IN (SELECT oid FROM desk_tables)
    AND d.deptype IN ('a', 'n', 'i')
    AND NOT (d.classid = CAST('pg_rewrite' AS regclass)
             AND (SELECT ev_class FROM pg_rewrite WHERE oid = d.objid) <> d.refobjid)
    AND NOT (d.classid = CAST('pg_class' AS regclass)
             AND (SELECT relkind FROM pg_class WHERE oid = d.objid) NOT IN ('i', 'I', 'S', 't'))),
-- What those call that is neither the server's own (made with it, below the first oid a server
-- gives out, or in pg_catalog) nor the desk's.
calls (tbl, cls, oid, refcls, refoid) AS (
  SELECT h.tbl, h.cls, h.oid, d.refclassid, d.refobjid FROM hangers h
  CROSS JOIN LATERAL (SELECT refclassid, refobjid FROM pg_depend
                      WHERE classid = h.cls AND objid = h.oid AND refobjid >= 16384 AND deptype IN ('n', 'a')
                      OFFSET 0) d
  WHERE NOT (d.refclassid = CAST('pg_class' AS regclass) AND d.refobjid = h.tbl)
    AND (d.refclassid, d.refobjid) NOT IN (SELECT cls, oid FROM desk_made)
    AND (pg_identify_object(d.refclassid, d.refobjid, 0)).schema IS DISTINCT FROM 'pg_catalog'
    AND (pg_identify_object(d.refclassid, d.refobjid, 0)).schema IS NOT NULL),
-- Objects with an owner in the schemas of the desk's path, but for what only goes with another
-- object (an index, a row type).
owned (cls, oid, nsp, owner) AS (
  SELECT CAST('pg_proc' AS regclass), oid, pronamespace, proowner FROM pg_proc
    WHERE pronamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_operator' AS regclass), oid, oprnamespace, oprowner FROM pg_operator
    WHERE oprnamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_type' AS regclass), t.oid, t.typnamespace, t.typowner FROM pg_type t
    WHERE t.typnamespace IN (SELECT oid FROM schemas WHERE on_path) AND t.typrelid = 0
      AND NOT EXISTS (SELECT 1 FROM pg_type e WHERE e.typarray = t.oid)
  UNION ALL SELECT CAST('pg_class' AS regclass), oid, relnamespace, relowner FROM pg_class
    WHERE relnamespace IN (SELECT oid FROM schemas WHERE on_path) AND relkind NOT IN ('i', 'I', 't')
  UNION ALL SELECT CAST('pg_conversion' AS regclass), oid, connamespace, conowner FROM pg_conversion
    WHERE connamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_collation' AS regclass), oid, collnamespace, collowner FROM pg_collation
    WHERE collnamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_opclass' AS regclass), oid, opcnamespace, opcowner FROM pg_opclass
    WHERE opcnamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_opfamily' AS regclass), oid, opfnamespace, opfowner FROM pg_opfamily
    WHERE opfnamespace IN (SELECT oid FROM schemas WHERE on_path)
  UNION ALL SELECT CAST('pg_statistic_ext' AS regclass), oid, stxnamespace, stxowner FROM pg_statistic_ext
    WHERE stxnamespace IN (SELECT oid FROM schemas WHERE on_path)),
-- The relations of the set-up's making that go with a table and go when it goes: its indexes,
-- its toast table and the sequences of its columns.
with_a_table (oid) AS (
  SELECT m.oid FROM desk_made m JOIN pg_class c ON c.oid = m.oid
  WHERE m.cls = CAST('pg_class' AS regclass)
    AND (c.relkind IN ('i', 'I', 't')
         OR EXISTS (SELECT 1 FROM pg_depend e WHERE e.classid = m.cls AND e.objid = m.oid
                      AND e.refclassid = CAST('pg_class' AS regclass) AND e.deptype IN ('a', 'i')))),
-- What of the set-up's making the set-up hands to the database's owner: all of it but the text
-- type's extension (the server gives no way to change an extension's owner but REASSIGN OWNED),
-- the lock keeper's function, and what goes with a table when the table goes (its indexes, row
-- type, and the sequences of its columns).
to_hand_over (cls, oid, owner) AS (
  SELECT m.cls, m.oid, m.owner FROM desk_made m
  WHERE m.owner <> (SELECT oid FROM db_owner)
    AND m.cls IN (CAST('pg_namespace' AS regclass), CAST('pg_class' AS regclass), CAST('pg_proc' AS regclass),
                  CAST('pg_operator' AS regclass), CAST('pg_statistic_ext' AS regclass))
    AND NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.classid = m.cls AND e.objid = m.oid AND e.deptype = 'e')
    AND NOT (m.cls = CAST('pg_proc' AS regclass) AND m.owner IN (SELECT oid FROM keeper))
    AND NOT (m.cls = CAST('pg_class' AS regclass) AND m.oid IN (SELECT oid FROM with_a_table)))
,
-- The desk's own as a keeper counts it: what goes with another object left out (a table's
-- indexes, row type and the sequences of its columns).
desk_held (cls, oid, owner) AS (
  SELECT m.cls, m.oid, m.owner FROM desk_made m
  WHERE m.cls <> CAST('pg_type' AS regclass)
    AND NOT (m.cls = CAST('pg_class' AS regclass) AND m.oid IN (SELECT oid FROM with_a_table))),
-- The roles the desk no longer trusts that hold some of its own (the lock keeper holds its one
-- function by right).
holders (oid, rolcanlogin) AS (
  SELECT r.oid, r.rolcanlogin FROM pg_roles r
  WHERE r.oid NOT IN (SELECT oid FROM desk) AND r.oid NOT IN (SELECT oid FROM keeper)
    AND EXISTS (SELECT 1 FROM desk_held m WHERE m.owner = r.oid)),
-- What else such a role owns: in this database, outside what the set-up makes; and on the
-- server (`shared`), its databases and tablespaces.
holders_else (role, cls, oid, shared) AS (
  SELECT sd.refobjid, sd.classid, sd.objid, sd.dbid = 0 FROM pg_shdepend sd
  WHERE sd.deptype = 'o' AND sd.refobjid IN (SELECT oid FROM holders)
    AND (sd.dbid = 0 OR (sd.dbid = (SELECT oid FROM pg_database WHERE datname = current_database())
                         AND (sd.classid, sd.objid) NOT IN (SELECT cls, oid FROM desk_made)))),
-- The roles the set-up hands over whole, where the set-up's role may: those that hold nothing but
-- the desk's own (REASSIGN OWNED, the one way the server gives to change the owner of the text
-- type's extension).
handed_whole (oid) AS (
  SELECT r.oid FROM holders r
  WHERE NOT EXISTS (SELECT 1 FROM holders_else e WHERE e.role = r.oid)
    AND pg_has_role(r.oid, 'USAGE') AND pg_has_role((SELECT oid FROM db_owner), 'USAGE'))
