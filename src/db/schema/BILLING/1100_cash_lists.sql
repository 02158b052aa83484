-- What the work queue shows of a cash assessment line: the buyer, quantity and amount, who
-- assessed it and when, and the patient it was assessed for.
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN Name TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN RevenueID TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN Quantity NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN Amount NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN UserID TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN IdNum TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN HospNum TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN TransDate TEXT COLLATE CI;

-- The cashier's receipt: the assessment it paid, the cashier and when it was paid.
ALTER TABLE BILLING.tbCashCommunication ADD COLUMN AssessNum TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashCommunication ADD COLUMN CashierID TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashCommunication ADD COLUMN TransDate TEXT COLLATE CI;
CREATE INDEX BILLING.ixCashCommunicationAssessNum ON tbCashCommunication(AssessNum);
