-- Company supplies: each line posted at the selling price plus the company mark-up typed for
-- it, beside its stock-card row under the same charge slip.
CREATE TABLE tbPharmaCompanyMeds (
    CompanyMedsID INTEGER PRIMARY KEY AUTOINCREMENT,
    RefNum TEXT COLLATE CI,
    HospNum TEXT COLLATE CI,
    IDNum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    UnitPrice NUMERIC,
    Quantity NUMERIC,
    Amount NUMERIC,
    MarkUp TEXT COLLATE CI,
    Status INTEGER,
    TransDate TEXT COLLATE CI
);
CREATE INDEX ixPharmaCompanyMedsRefNum ON tbPharmaCompanyMeds(RefNum COLLATE CI);
