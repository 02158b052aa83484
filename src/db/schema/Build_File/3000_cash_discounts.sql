-- Revenue codes (the cash discount classes among them) and the discount rates per code and
-- revenue, as the cash assessment reads them.
CREATE TABLE IF NOT EXISTS Build_File.tbCoRevenueCode (
    RevenueID TEXT COLLATE CI,
    ItemName TEXT COLLATE CI,
    LGRP TEXT COLLATE CI,
    CashierActive TEXT COLLATE CI,
    PHActive TEXT COLLATE CI,
    RecordStatus TEXT COLLATE CI
);
CREATE TABLE IF NOT EXISTS Build_File.tbCoDiscountRates (
    DiscountCode TEXT COLLATE CI,
    RevenueID TEXT COLLATE CI,
    Rate NUMERIC,
    ChargeAtCost INTEGER
);
