-- Each line as its assessment slip printed it (text, undiscounted price, VAT and net amount),
-- and the slip's header (the senior mark, room, encoder, doctor, discount and the encoder's
-- position), so that a reprint shows what the buyer was given. Lines written before it have none.
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN Description TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN OrigUnitPrice NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN VATAmount NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN NetAmount NUMERIC;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipMark TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipRoom TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipEncoder TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipDoctor TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipDiscount TEXT COLLATE CI;
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN SlipPosition TEXT COLLATE CI;
