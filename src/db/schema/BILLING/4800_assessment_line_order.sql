-- The place of each line in its assessment, so that a reprint lists the lines as they were
-- assessed. Lines written before it have none.
ALTER TABLE BILLING.tbCashAssessment ADD COLUMN LineNum INTEGER;
