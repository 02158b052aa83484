-- The stock card: one row per issued, returned or corrected line, written by the drug
-- component. The desk stamps VerifyID and Remarks afterwards and reads the rows back.
CREATE TABLE tbInvStockCard (
    StockCardID INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum TEXT COLLATE CI,
    IdNum TEXT COLLATE CI,
    CashIDnum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    TransDate TEXT COLLATE CI,
    EntryDate TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    Quantity NUMERIC,
    IssuedQuantity NUMERIC,
    Amount NUMERIC,
    UserID TEXT COLLATE CI,
    Dosage TEXT COLLATE CI,
    DoctorID TEXT COLLATE CI,
    LocationID TEXT COLLATE CI,
    TargetLocationID TEXT COLLATE CI,
    RoomID TEXT COLLATE CI,
    Shift INTEGER,
    SummaryCode TEXT COLLATE CI,
    TransType TEXT COLLATE CI,
    CreditAdvise TEXT COLLATE CI,
    DebitCredit TEXT COLLATE CI,
    Remarks TEXT COLLATE CI,
    RequestNum TEXT COLLATE CI,
    PatientType TEXT COLLATE CI,
    FromRequest INTEGER,
    EntryType INTEGER,
    CreditMemoNum TEXT COLLATE CI,
    RequestedItemID TEXT COLLATE CI,
    ChargeFlag INTEGER,
    CashName TEXT COLLATE CI,
    HostID TEXT COLLATE CI,
    ServerDate TEXT COLLATE CI,
    EmployeeAccount TEXT COLLATE CI,
    VerifyID TEXT COLLATE CI
);
CREATE INDEX ixStockCardRefNum ON tbInvStockCard(RefNum);
CREATE INDEX ixStockCardCreditMemoNum ON tbInvStockCard(CreditMemoNum);
CREATE INDEX ixStockCardIdNum ON tbInvStockCard(IdNum);
CREATE INDEX ixStockCardItemLocation ON tbInvStockCard(ItemID, LocationID, TransDate);
