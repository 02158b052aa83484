-- The unpaid list before today walks the assessment lines in its order and decides on each line
-- read whether it shows it. An index of only the lines without a status is one the server, before
-- its first analysis, guesses a few dozen rows from: it reads the whole range and sorts it rather
-- than walk it to the page's end. This index holds every line with an assessed day in that order,
-- which a walk's range names; a list by another day (the revoked day) keeps to its own index.
DROP INDEX BILLING.ixCashAssessmentPendingOrder;
CREATE INDEX BILLING.ixCashAssessmentOrder ON tbCashAssessment(TransDate, RefNum, ItemID) WHERE TransDate IS NOT NULL;
