-- Lines of documents about to be printed, one row per printed line. PrintID keeps the order
-- in which the lines were written, which is the order the slip lists them in.
CREATE TABLE tbPharmaChargePrint (
    PrintID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    IDNum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Description TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC,
    UnitPrice NUMERIC,
    Discount NUMERIC,
    DiscountType TEXT COLLATE CI,
    Dosage TEXT COLLATE CI,
    Nurse TEXT COLLATE CI,
    SCNumber TEXT COLLATE CI,
    DiscountPercentage NUMERIC,
    isVATExempt INTEGER,
    isMDRP INTEGER DEFAULT 0,
    SCPWDID TEXT COLLATE CI,
    S2ID TEXT COLLATE CI,
    TaxableAmount NUMERIC,
    VATAmount NUMERIC,
    OrigUnitPrice NUMERIC,
    NetAmount NUMERIC
);
CREATE INDEX ixPharmaChargePrintKey ON tbPharmaChargePrint(UserID, IDNum, RefNum);
CREATE INDEX ixPharmaChargePrintRefItem ON tbPharmaChargePrint(RefNum, ItemID);

CREATE TABLE tbPharmaCMPrint (
    PrintID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    IDNum TEXT COLLATE CI,
    Description TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC,
    ChargeSlip TEXT COLLATE CI,
    QtyIssued INTEGER,
    Remarks TEXT COLLATE CI
);
CREATE INDEX ixPharmaCMPrintKey ON tbPharmaCMPrint(UserID, IDNum, RefNum);
CREATE INDEX ixPharmaCMPrintRef ON tbPharmaCMPrint(RefNum);
