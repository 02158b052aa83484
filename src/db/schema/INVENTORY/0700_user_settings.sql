-- Each employee's rights at the desk, one row per employee; no row means no rights.
-- The rights are written as 0 or 1.
CREATE TABLE tbDalvoUserSettings (
    EmployeeID TEXT COLLATE CI PRIMARY KEY,
    CanProcessRequest INTEGER,
    CanAutoDispense INTEGER,
    CanEmployeeMeds INTEGER,
    CanManualPosting INTEGER,
    CanPost INTEGER,
    CanAdjust INTEGER,
    CanList INTEGER,
    CanDrugsInquiry INTEGER,
    CanOxygenEntry INTEGER,
    CanAssess INTEGER,
    CanProcessAssessment INTEGER,
    CanViewReport INTEGER,
    canRevokeCash INTEGER,
    canViewListofCorectedReports INTEGER
);
