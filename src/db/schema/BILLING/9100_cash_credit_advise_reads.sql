-- What the receipt item picker reads of the cash credit advises, for a desk whose returns
-- side has not made the table yet.
CREATE TABLE IF NOT EXISTS BILLING.tbCashCreditAdvise (
    ORNumber TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Quantity NUMERIC,
    RecordStatus TEXT COLLATE CI
);
