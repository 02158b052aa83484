-- Each line as its assessment slip printed it (text, undiscounted price, VAT and net amount),
-- so that a reprint shows what the buyer was given. Lines written before it have none.
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN Description TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN OrigUnitPrice NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN VATAmount NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN NetAmount NUMERIC;
