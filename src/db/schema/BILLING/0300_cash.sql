-- Cash assessment lines as far as the revoke touches them, and the cashier's record of paid
-- assessments; the cash desk's issues add their own columns.
CREATE TABLE BILLING.tbCashAssessment (
    RefNum TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    RecordStatus TEXT COLLATE CI,
    remarks TEXT COLLATE CI,
    RevokedBy TEXT COLLATE CI,
    DateRevoked TEXT COLLATE CI
);
CREATE INDEX BILLING.ixCashAssessmentRefNum ON tbCashAssessment(RefNum);

CREATE TABLE BILLING.tbCashCommunication (
    RefNum TEXT COLLATE CI,
    IdNum TEXT COLLATE CI,
    HospNum TEXT COLLATE CI,
    RecordStatus TEXT COLLATE CI
);
CREATE INDEX BILLING.ixCashCommunicationRefNum ON tbCashCommunication(RefNum);
