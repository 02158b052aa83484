-- The work queue reads the pending requests every few seconds: a partial index keeps that
-- read as small as the queue, however long the history grows.
CREATE INDEX ixPharmaCommunicationPending ON tbPharmaCommunication(RevenueID COLLATE CI, StationID COLLATE CI)
    WHERE RecordStatus IS NULL OR RecordStatus = '';
-- Date-range reports read the stock card by date.
CREATE INDEX ixStockCardTransDate ON tbInvStockCard(TransDate);
-- Slips, memos, patients and items are looked up with =, which on the server is blind to
-- trailing blanks: these indexes keep the key that = compares (on the embedded engine they
-- are built as before).
DROP INDEX ixStockCardRefNum;
CREATE INDEX ixStockCardRefNum ON tbInvStockCard(RefNum COLLATE CI);
DROP INDEX ixStockCardCreditMemoNum;
CREATE INDEX ixStockCardCreditMemoNum ON tbInvStockCard(CreditMemoNum COLLATE CI);
DROP INDEX ixStockCardIdNum;
CREATE INDEX ixStockCardIdNum ON tbInvStockCard(IdNum COLLATE CI);
DROP INDEX ixStockCardItemLocation;
CREATE INDEX ixStockCardItemLocation ON tbInvStockCard(ItemID COLLATE CI, LocationID COLLATE CI, TransDate);
DROP INDEX ixDalvoOxygenRefNum;
CREATE INDEX ixDalvoOxygenRefNum ON tbDalvoOxygen(RefNum COLLATE CI);
DROP INDEX ixDalvoOxygenCreditMemoNum;
CREATE INDEX ixDalvoOxygenCreditMemoNum ON tbDalvoOxygen(CreditMemoNum COLLATE CI);
DROP INDEX ixDalvoOxygenIdNum;
CREATE INDEX ixDalvoOxygenIdNum ON tbDalvoOxygen(IdNum COLLATE CI);
DROP INDEX ixPharmaCommunicationPatient;
CREATE INDEX ixPharmaCommunicationPatient ON tbPharmaCommunication(IDNum COLLATE CI, RevenueID COLLATE CI);
DROP INDEX ixPharmaCommunicationMemo;
CREATE INDEX ixPharmaCommunicationMemo ON tbPharmaCommunication(CreditMemo COLLATE CI);
