-- What an employee's issue line was charged (its amount less its share of the slip's discount),
-- fixed when the slip is saved, so that nothing saved later under the slip's number moves it.
-- Empty on every other line: such a line was charged its amount.
ALTER TABLE tbInvStockCard ADD COLUMN ChargedAmount NUMERIC;
