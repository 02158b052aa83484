-- The employee's issue lines saved before their charge was kept take the share of their slip's
-- credit the reports gave them: the credit times the running gross of the employee's own lines
-- up to the line, to the centavo, less the same up to the line before. A line added later under
-- the slip (a correction) is not the employee's and changes none of it. Run with the billing
-- database, which is made after the stock card's.
UPDATE tbInvStockCard AS s SET ChargedAmount = COALESCE(s.Amount, 0) - COALESCE((
    SELECT ROUND(ROUND((SELECT SUM(g.Amount) FROM BILLING.tbBillingLedger g
                        WHERE g.IDNum = s.IdNum AND g.RefNum = s.RefNum AND g.DrCr = 'C') * 1.0
                       * SUM(CASE WHEN t.StockCardID <= s.StockCardID THEN t.Amount ELSE 0 END)
                       / NULLIF(SUM(t.Amount), 0), 6), 2)
         - ROUND(ROUND((SELECT SUM(g.Amount) FROM BILLING.tbBillingLedger g
                        WHERE g.IDNum = s.IdNum AND g.RefNum = s.RefNum AND g.DrCr = 'C') * 1.0
                       * SUM(CASE WHEN t.StockCardID < s.StockCardID THEN t.Amount ELSE 0 END)
                       / NULLIF(SUM(t.Amount), 0), 6), 2)
    FROM tbInvStockCard t
    WHERE t.RefNum = s.RefNum AND t.IdNum = s.IdNum AND t.SummaryCode = 'CS'
      AND COALESCE(t.EmployeeAccount, '') <> ''), 0)
WHERE s.SummaryCode = 'CS' AND COALESCE(s.EmployeeAccount, '') <> '';
