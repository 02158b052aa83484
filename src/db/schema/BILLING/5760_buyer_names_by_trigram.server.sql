-- The cash lists before today searched by a buyer's name find the lines whose name holds the text
-- through an index of the names' three-letter pieces (the server's trigram extension), rather than
-- by reading every line of the years. The extension ships with the server and a database's owner
-- may add it; it stands beside the text type, where only the desk's own roles create. Where the
-- server lacks it, or it stands in another schema, no index is made and the lists read their
-- years as before: the index is made later by what the README gives to run. Each line written goes
-- into the index at once: kept aside until the next vacuum (the index's default), the lines of a
-- busy day or of a load are read whole by every search meanwhile (a fifth of a second a search at
-- 1M lines, measured).
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_extension WHERE extname = 'pg_trgm')
     AND EXISTS (SELECT 1 FROM pg_catalog.pg_available_extensions WHERE name = 'pg_trgm') THEN
    BEGIN
      CREATE EXTENSION pg_trgm SCHEMA dalvo_text;
    EXCEPTION WHEN insufficient_privilege OR feature_not_supported OR undefined_file THEN
      NULL;
    END;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_extension e JOIN pg_catalog.pg_namespace n ON n.oid = e.extnamespace
             WHERE e.extname = 'pg_trgm' AND n.nspname = 'dalvo_text') THEN
    CREATE INDEX ixCashAssessmentNameTrigrams ON billing.tbCashAssessment
      USING gin (CAST(Name AS pg_catalog.text) dalvo_text.gin_trgm_ops) WITH (fastupdate = off);
  END IF;
END $$;
