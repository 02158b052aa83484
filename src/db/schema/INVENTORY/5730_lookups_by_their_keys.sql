-- A slip's, memo's or patient's lines of an item are found through the slip or patient and the
-- item together, never through the item alone: each look-up has an index that holds all of its
-- keys, so the planner takes it over the item's index whether or not it has statistics, and the
-- look-up costs the same in the tenth year as in the first.
--   slip and item (a slip's line, its returns, its verifier), with the patient and the kind of
--   line after them, so that a look-up naming all four never takes the patient's index;
--   slip and patient (a cash invoice's lines);
--   patient and item (what a patient was issued of an item), with the kind of line after them;
--   patient, kind and day (the day's cash invoices), never every cash sale ever made.
-- The single-key indexes are the first columns of these and go.
DROP INDEX ixStockCardRefNum;
DROP INDEX ixStockCardIdNum;
CREATE INDEX ixStockCardSlipItem ON tbInvStockCard(RefNum COLLATE CI, ItemID COLLATE CI, IdNum COLLATE CI, SummaryCode COLLATE CI);
CREATE INDEX ixStockCardSlipPatient ON tbInvStockCard(RefNum COLLATE CI, IdNum COLLATE CI);
CREATE INDEX ixStockCardPatientItem ON tbInvStockCard(IdNum COLLATE CI, ItemID COLLATE CI, SummaryCode COLLATE CI);
CREATE INDEX ixStockCardPatientKindDay ON tbInvStockCard(IdNum COLLATE CI, SummaryCode COLLATE CI, TransDate);
