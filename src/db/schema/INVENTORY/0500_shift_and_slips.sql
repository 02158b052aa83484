-- Shifts: the start hour of each of the day's three shifts (first row counts) and the texts
-- the shift dialog shows beside them.
CREATE TABLE tbCSShift (
    CSFirstHr INTEGER,
    CSSecondHr INTEGER,
    CSThirdHr INTEGER
);

CREATE TABLE tbCSShiftDesc (
    CSFirstShift TEXT COLLATE CI,
    CSSecondShift TEXT COLLATE CI,
    CSThirdShift TEXT COLLATE CI
);

-- The per-user charge-slip counter: the next number to give (null reads 1).
CREATE TABLE tbChargeSlipTerminal (
    UserID TEXT COLLATE CI PRIMARY KEY,
    ChargeSlip INTEGER
);

-- Oxygen charges and their cancellations, written by the oxygen component. Slip and memo
-- numbers here share the number space of the stock card.
CREATE TABLE tbDalvoOxygen (
    IdNum TEXT COLLATE CI,
    RefNum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    InitialReading TEXT COLLATE CI,
    LastReading TEXT COLLATE CI,
    Consumed TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC,
    TankNum TEXT COLLATE CI,
    Spare TEXT COLLATE CI,
    UserID TEXT COLLATE CI,
    Shift INTEGER,
    Room TEXT COLLATE CI,
    ChargeCode TEXT COLLATE CI,
    CreditMemoNum TEXT COLLATE CI,
    TransDate TEXT COLLATE CI
);
CREATE INDEX ixDalvoOxygenRefNum ON tbDalvoOxygen(RefNum);
CREATE INDEX ixDalvoOxygenCreditMemoNum ON tbDalvoOxygen(CreditMemoNum);
CREATE INDEX ixDalvoOxygenIdNum ON tbDalvoOxygen(IdNum);
