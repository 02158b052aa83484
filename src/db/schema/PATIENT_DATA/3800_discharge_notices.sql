-- Discharge notices the wards file for an admission about to go home (with the doctor's
-- order), and each department's clearance of the patient for discharge.
CREATE TABLE PATIENT_DATA.tbDischargeNotice (
    NoticeID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDNum TEXT COLLATE CI,
    NoticeDate TEXT COLLATE CI,
    OrderedDate TEXT COLLATE CI,
    DischargeNurse TEXT COLLATE CI,
    Remarks TEXT COLLATE CI
);
CREATE INDEX PATIENT_DATA.ixDischargeNoticeIDNum ON tbDischargeNotice(IDNum);

CREATE TABLE PATIENT_DATA.tbDischargeClearance (
    ClearanceID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDNum TEXT COLLATE CI,
    DepartmentID TEXT COLLATE CI,
    UserID TEXT COLLATE CI,
    ClearDate TEXT COLLATE CI,
    ClearRemarks TEXT COLLATE CI
);
CREATE UNIQUE INDEX PATIENT_DATA.ixDischargeClearance ON tbDischargeClearance(IDNum, DepartmentID);
CREATE INDEX PATIENT_DATA.ixDischargeClearanceDate ON tbDischargeClearance(DepartmentID, ClearDate);
