-- Cash credit advises: one row per returned line of a paid receipt, written by
-- spCash_SaveCMAdvise and posted later by the cashier's side (RecordStatus then set).
CREATE TABLE BILLING.tbCashCreditAdvise (
    AdviseLineID INTEGER PRIMARY KEY AUTOINCREMENT,
    RevenueID TEXT COLLATE CI,
    AdviseNo TEXT COLLATE CI,
    ORNumber TEXT COLLATE CI,
    PayeeName TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    UnitPrice NUMERIC,
    Quantity NUMERIC,
    Amount NUMERIC,
    UserID TEXT COLLATE CI,
    TransDate TEXT COLLATE CI,
    RecordStatus TEXT COLLATE CI,
    Remarks TEXT COLLATE CI
);
CREATE INDEX BILLING.ixCashCreditAdviseOR ON tbCashCreditAdvise(ORNumber, ItemID);
