-- The cash lists before today searched by a buyer's name find the lines whose name holds the text
-- through this index of the names' three-letter pieces, case folded, rather than by reading every
-- line of the years. It is kept with the lines by the triggers below; a line is named by its rowid,
-- which the desk never renumbers (it runs no VACUUM).
CREATE VIRTUAL TABLE BILLING.tbCashAssessmentNames USING fts5(Name, content='tbCashAssessment', content_rowid='rowid',
                                                                tokenize='trigram');
INSERT INTO BILLING.tbCashAssessmentNames (tbCashAssessmentNames) VALUES ('rebuild');
CREATE TRIGGER BILLING.trCashAssessmentNamesAdded AFTER INSERT ON tbCashAssessment BEGIN
    INSERT INTO tbCashAssessmentNames (rowid, Name) VALUES (new.rowid, new.Name);
END;
CREATE TRIGGER BILLING.trCashAssessmentNamesRemoved AFTER DELETE ON tbCashAssessment BEGIN
    INSERT INTO tbCashAssessmentNames (tbCashAssessmentNames, rowid, Name) VALUES ('delete', old.rowid, old.Name);
END;
CREATE TRIGGER BILLING.trCashAssessmentNamesChanged AFTER UPDATE OF Name ON tbCashAssessment BEGIN
    INSERT INTO tbCashAssessmentNames (tbCashAssessmentNames, rowid, Name) VALUES ('delete', old.rowid, old.Name);
    INSERT INTO tbCashAssessmentNames (rowid, Name) VALUES (new.rowid, new.Name);
END;
