-- The server's only: a key of its own for each table of this database that had none, so that a
-- keeper's publication of its tables (logical replication) never refuses the desk's UPDATE or
-- DELETE there. None of them has a natural key the hospital's rows are sure to keep unique.
-- Added in place, so the table keeps its rows, indexes, triggers, rights and publications; the
-- server numbers the rows, and numbers the key alone ever after. SQLite names each row by its
-- rowid already.
ALTER TABLE build_file.tbCoDiscountRates ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE build_file.tbCoRevenueCode ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
