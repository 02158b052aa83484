-- The work queue reads the pending requests every few seconds: a partial index keeps that
-- read as small as the queue, however long the history grows.
CREATE INDEX ixPharmaCommunicationPending ON tbPharmaCommunication(RevenueID COLLATE CI, StationID COLLATE CI)
    WHERE RecordStatus IS NULL OR RecordStatus = '';
-- Date-range reports read the stock card by date.
CREATE INDEX ixStockCardTransDate ON tbInvStockCard(TransDate);
