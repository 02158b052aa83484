-- The billing section's ledger of charges and discounts per admission or visit.
CREATE TABLE BILLING.tbBillingLedger (
    LedgerID INTEGER PRIMARY KEY,
    PatientType TEXT COLLATE CI,
    IDNum TEXT COLLATE CI,
    HospNum TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    RevenueID TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Quantity INTEGER,
    Amount NUMERIC,
    UserID TEXT COLLATE CI,
    RoomID TEXT COLLATE CI,
    DrCr TEXT COLLATE CI,
    ARCode TEXT COLLATE CI,
    RequestDocID TEXT COLLATE CI,
    TransDate TEXT COLLATE CI
);
CREATE INDEX BILLING.ixBillingLedgerPatient ON tbBillingLedger(IDNum);
