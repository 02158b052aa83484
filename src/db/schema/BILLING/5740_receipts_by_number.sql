-- A receipt and its credit advises are found by the receipt's number with =, which on the server
-- is blind to trailing blanks: an index of the plain column serves no such look-up there, and
-- an invoice's lines, or the next page of "paid before", read every receipt ever made. These
-- indexes keep the key that = compares.
DROP INDEX BILLING.ixCashCommunicationRefNum;
CREATE INDEX BILLING.ixCashCommunicationRefNum ON tbCashCommunication(RefNum COLLATE CI);
DROP INDEX BILLING.ixCashCreditAdviseOR;
CREATE INDEX BILLING.ixCashCreditAdviseOR ON tbCashCreditAdvise(ORNumber COLLATE CI, ItemID COLLATE CI);
