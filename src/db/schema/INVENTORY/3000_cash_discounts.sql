-- The discount list with its Type A rows (maintained outside the desk), the mark-up
-- groups of items that price cash lines where the hospital keeps them, and the OR slip rows.
CREATE TABLE IF NOT EXISTS tbPharmaDiscounts (
    ID INTEGER PRIMARY KEY,
    Discount NUMERIC,
    DiscountName TEXT COLLATE CI,
    DiscountCode TEXT COLLATE CI,
    TypeA INTEGER
);
CREATE TABLE IF NOT EXISTS tbInvMarkUpGroup (
    ItemID TEXT COLLATE CI PRIMARY KEY,
    CASH NUMERIC,
    Employee NUMERIC,
    SeniorCitizenIn NUMERIC,
    SeniorCitizenOut NUMERIC,
    VAT NUMERIC
);

-- The lines of an official receipt's slip, written by the workstation that issued it.
CREATE TABLE IF NOT EXISTS tbPharmaCashPrint (
    PrintID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Description TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC
);
CREATE INDEX ixPharmaCashPrintUser ON tbPharmaCashPrint(UserID);
