-- The unpaid list reads the day's pending lines by date, the revoked list the day's revoked
-- lines by the day they count under, the paid list the day's receipts.
CREATE INDEX BILLING.ixCashAssessmentPendingDate ON tbCashAssessment(TransDate)
    WHERE RecordStatus IS NULL OR RecordStatus = '';
CREATE INDEX BILLING.ixCashAssessmentRevokedDate ON tbCashAssessment((COALESCE(DateRevoked, TransDate)))
    WHERE RecordStatus = 'R';
CREATE INDEX BILLING.ixCashCommunicationTransDate ON tbCashCommunication(TransDate);
-- Assessment numbers are looked up with =, which on the server is blind to trailing blanks:
-- the indexes keep the key that = compares.
DROP INDEX BILLING.ixCashAssessmentRefNum;
CREATE INDEX BILLING.ixCashAssessmentRefNum ON tbCashAssessment(RefNum COLLATE CI);
DROP INDEX BILLING.ixCashCommunicationAssessNum;
CREATE INDEX BILLING.ixCashCommunicationAssessNum ON tbCashCommunication(AssessNum COLLATE CI);
