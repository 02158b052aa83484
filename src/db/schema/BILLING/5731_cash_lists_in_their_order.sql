-- The cash queue's lists of everything before today are read a page at a time in their own
-- order (paid day and OR number; assessed day, assessment number and item): each index holds
-- that whole order, so a page is read from where the last one ended and no sort waits for the
-- hospital's years of rows. The day-only indexes are the first columns of these and go.
DROP INDEX BILLING.ixCashCommunicationTransDate;
CREATE INDEX BILLING.ixCashCommunicationPaidOrder ON tbCashCommunication(TransDate, RefNum);
DROP INDEX BILLING.ixCashAssessmentPendingDate;
CREATE INDEX BILLING.ixCashAssessmentPendingOrder ON tbCashAssessment(TransDate, RefNum, ItemID)
    WHERE RecordStatus IS NULL OR RecordStatus = '';
