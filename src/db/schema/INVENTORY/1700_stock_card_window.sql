-- The stock card window's item header and location list.
ALTER TABLE tbInvent ADD COLUMN Packing TEXT COLLATE CI;
ALTER TABLE tbInvent ADD COLUMN LastInventoryCount NUMERIC;
ALTER TABLE tbInvMaster ADD COLUMN AverageCost NUMERIC;
ALTER TABLE tbInvLocation ADD COLUMN isWarehouse INTEGER DEFAULT 0;
ALTER TABLE tbInvLocation ADD COLUMN isRuzoderoduArea INTEGER DEFAULT 0;
ALTER TABLE tbInvLocation ADD COLUMN Status TEXT COLLATE CI;

-- The master inventory list of one location over a period, written just before it prints.
CREATE TABLE tbInvMasterInvList (
    LocationID TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    ItemName TEXT COLLATE CI,
    Packing TEXT COLLATE CI,
    QtyIn NUMERIC,
    QtyOut NUMERIC,
    OnHand NUMERIC,
    AverageCost NUMERIC
);
CREATE INDEX ixInvMasterInvListLocation ON tbInvMasterInvList(LocationID);
