-- Oxygen items and the status of each oxygen record. A charge is "Posted" until it is
-- cancelled; the cancel marks it "Cancelled" and adds the reversing record as "Adjusted".
CREATE TABLE tbDalvoOxygenItem (
    Code TEXT COLLATE CI PRIMARY KEY,
    Description TEXT COLLATE CI,
    RateA NUMERIC
);
ALTER TABLE tbDalvoOxygen ADD COLUMN Status TEXT COLLATE CI;
-- A tank's last reading is looked up by tank and item at every charge.
CREATE INDEX ixDalvoOxygenTank ON tbDalvoOxygen(TankNum COLLATE CI, ItemID COLLATE CI);
