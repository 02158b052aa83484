-- A reprint asked by the buyer's name takes that buyer's latest assessment: this index holds the
-- buyer's assessments newest last, so the answer is its last entry, not a read of every line.
CREATE INDEX BILLING.ixCashAssessmentBuyerLatest ON tbCashAssessment(Name COLLATE CI, TransDate, RefNum COLLATE CI);
