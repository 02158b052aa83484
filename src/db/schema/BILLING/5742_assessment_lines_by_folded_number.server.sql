-- The paid list's walk looks up the assessment lines of every receipt it reads, thousands a page
-- when a search keeps few. The number as the desk's = compares it (trailing blanks dropped, case
-- folded) kept as plain text: the index's own comparisons are then of bytes, where the index of
-- the number as the desk's text type folds the case of both numbers at each of its steps.
CREATE INDEX ixCashAssessmentFoldedNumber ON billing.tbCashAssessment (lower(rtrim(CAST(RefNum AS text))));
