-- Items, their stock and prices per location, units and locations: the base every area
-- extends with its own columns (ALTER TABLE ... ADD COLUMN in its own file).
CREATE TABLE tbInvMaster (
    ItemID TEXT COLLATE CI PRIMARY KEY,
    Barcode TEXT COLLATE CI,
    ItemDesc TEXT COLLATE CI,
    BrandName TEXT COLLATE CI,
    GenericName TEXT COLLATE CI,
    UnitOfMeasureID TEXT COLLATE CI,
    ItemTypeID TEXT COLLATE CI,
    FixedEmp NUMERIC,
    isMDRP INTEGER,
    MDRPDrugPrice NUMERIC,
    isVATExempt INTEGER,
    ItemStatus INTEGER DEFAULT 0
);
CREATE INDEX ixInvMasterBarcode ON tbInvMaster(Barcode);

CREATE TABLE tbInvent (
    ItemID TEXT COLLATE CI NOT NULL,
    LocationID TEXT COLLATE CI NOT NULL,
    OnHand NUMERIC DEFAULT 0,
    MinStockLevel NUMERIC DEFAULT 0,
    MaxStockLevel NUMERIC DEFAULT 0,
    ItemStatus INTEGER DEFAULT 0,
    AverageCost NUMERIC,
    SellingPriceIn NUMERIC,
    SellingPriceOut NUMERIC,
    CompanyPrice NUMERIC,
    FixedCharge NUMERIC,
    FixedPrice NUMERIC,
    HMOMarkupInPrice NUMERIC,
    HMOMarkupOutPrice NUMERIC,
    HMOPrice NUMERIC,
    VASellingPrice NUMERIC,
    KorvataPrice NUMERIC,
    ExpiryDate TEXT COLLATE CI,
    PRIMARY KEY (ItemID, LocationID)
);

CREATE TABLE tbInvUnitOfMeasure (
    UnitOfMeasureID TEXT COLLATE CI PRIMARY KEY,
    UnitOfMeasure TEXT COLLATE CI
);

CREATE TABLE tbInvLocation (
    LocationID TEXT COLLATE CI PRIMARY KEY,
    Location TEXT COLLATE CI,
    LocationType TEXT COLLATE CI
);
