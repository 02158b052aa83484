-- The cash lists before today searched by a buyer's name read the names alone: each buyer's name
-- once, as the desk compares names (case and trailing blanks aside), however many lines carry it,
-- with the index of its three-letter pieces. The lines of the names found are then read through
-- the index of the lines by buyer. A folder that an earlier desk gave an index of every line's
-- name loses it here: a text whose pieces stand in many names (", G", "IA") was matched there line
-- by line over the years.
DROP TRIGGER IF EXISTS BILLING.trCashAssessmentNamesAdded;
DROP TRIGGER IF EXISTS BILLING.trCashAssessmentNamesRemoved;
DROP TRIGGER IF EXISTS BILLING.trCashAssessmentNamesChanged;
DROP TABLE IF EXISTS BILLING.tbCashAssessmentNames;
CREATE TABLE BILLING.tbCashBuyerNames (Name TEXT NOT NULL COLLATE CI UNIQUE);
CREATE VIRTUAL TABLE BILLING.tbCashBuyerNamePieces USING fts5(Name, content='tbCashBuyerNames', content_rowid='rowid',
                                                                tokenize='trigram');
INSERT INTO BILLING.tbCashBuyerNames (Name) SELECT DISTINCT Name FROM BILLING.tbCashAssessment WHERE Name IS NOT NULL;
INSERT INTO BILLING.tbCashBuyerNamePieces (tbCashBuyerNamePieces) VALUES ('rebuild');
-- A name is kept once a line carries it, and stays: a name no line carries any more finds nothing.
CREATE TRIGGER BILLING.trCashBuyerNameKept AFTER INSERT ON tbCashBuyerNames BEGIN
    INSERT INTO tbCashBuyerNamePieces (rowid, Name) VALUES (new.rowid, new.Name);
END;
CREATE TRIGGER BILLING.trCashAssessmentBuyerAdded AFTER INSERT ON tbCashAssessment WHEN new.Name IS NOT NULL BEGIN
    INSERT OR IGNORE INTO tbCashBuyerNames (Name) VALUES (new.Name);
END;
CREATE TRIGGER BILLING.trCashAssessmentBuyerRenamed AFTER UPDATE OF Name ON tbCashAssessment WHEN new.Name IS NOT NULL BEGIN
    INSERT OR IGNORE INTO tbCashBuyerNames (Name) VALUES (new.Name);
END;
