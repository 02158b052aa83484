-- Every report and sign-in asks whether an employee's line still lacks its charge: this index
-- holds only such lines, so the answer costs nothing however long the stock card grows.
CREATE INDEX ixStockCardChargeMissing ON tbInvStockCard(IdNum, RefNum)
    WHERE SummaryCode = 'CS' AND COALESCE(EmployeeAccount, '') <> '' AND ChargedAmount IS NULL;
