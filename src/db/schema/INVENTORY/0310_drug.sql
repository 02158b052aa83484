-- What the drug component reads of an item: its name, list cost, supplier and senior-citizen
-- flag, and per location its mark-ups and rates.
ALTER TABLE tbInvMaster ADD COLUMN ItemName TEXT COLLATE CI;
ALTER TABLE tbInvMaster ADD COLUMN ListCost NUMERIC;
ALTER TABLE tbInvMaster ADD COLUMN SupplierID TEXT COLLATE CI;
ALTER TABLE tbInvMaster ADD COLUMN SeniorCitizenDiscounted INTEGER;

ALTER TABLE tbInvent ADD COLUMN MarkupIn NUMERIC;
ALTER TABLE tbInvent ADD COLUMN MarkupOut NUMERIC;
ALTER TABLE tbInvent ADD COLUMN RateA NUMERIC;
ALTER TABLE tbInvent ADD COLUMN OPRate NUMERIC;
ALTER TABLE tbInvent ADD COLUMN TibDiscPercent NUMERIC;
ALTER TABLE tbInvent ADD COLUMN TibDiscAmount NUMERIC;
ALTER TABLE tbInvent ADD COLUMN TibExpiry TEXT COLLATE CI;

CREATE TABLE tbInvSupplier (
    SupplierID TEXT COLLATE CI PRIMARY KEY,
    SupplierName TEXT COLLATE CI
);

-- The drug component's counters: charge slips (shared, IdNum '', or per admission),
-- credit memos and adjustment slips. NextNumber is the number the next document takes.
CREATE TABLE tbInvDrugCounter (
    CounterName TEXT COLLATE CI NOT NULL,
    IdNum TEXT COLLATE CI NOT NULL DEFAULT '',
    NextNumber INTEGER NOT NULL,
    PRIMARY KEY (CounterName, IdNum)
);
