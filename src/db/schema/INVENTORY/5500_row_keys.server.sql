-- The server's only: a key of its own for each table of this database that had none, so that a
-- keeper's publication of its tables (logical replication) never refuses the desk's UPDATE or
-- DELETE there. None of them has a natural key the hospital's rows are sure to keep unique.
-- Added in place, so the table keeps its rows, indexes, triggers, rights and publications; the
-- server numbers the rows, and numbers the key alone ever after. SQLite names each row by its
-- rowid already.
ALTER TABLE inventory.tbCSShift ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbCSShiftDesc ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbDalvoOxygen ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbHospitalInfo ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbInvMasterInvList ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbInvSwitch ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbPharmaDiscountType ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbPharmaOptions ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
ALTER TABLE inventory.tbPharmaSwitch ADD COLUMN RowKey bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY;
