-- The unpaid list's walk looks up, for every line it reads, whether a receipt has the line's
-- assessment number: thousands a page. The number as the desk's = compares it (trailing blanks
-- dropped, case folded) kept as plain text: the index's own comparisons are then of bytes, where
-- the index of the number as the desk's text type folds the case of both numbers at each step.
CREATE INDEX ixCashCommunicationFoldedAssessNum ON billing.tbCashCommunication (lower(rtrim(CAST(AssessNum AS text))));
