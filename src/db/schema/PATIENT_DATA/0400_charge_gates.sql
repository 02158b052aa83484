-- What the price rules and charge gates read of admissions, visits and master records.
-- An admission whose OKDalvo is 0 is charged in cash only; a visit with a DcrDate is closed.
ALTER TABLE PATIENT_DATA.tbPatient ADD COLUMN OKDalvo INTEGER;
ALTER TABLE PATIENT_DATA.tbOutPatient ADD COLUMN DcrDate TEXT COLLATE CI;
ALTER TABLE PATIENT_DATA.tbMaster ADD COLUMN Korvata INTEGER;

-- Further admission facts kept beside tbPatient.
CREATE TABLE PATIENT_DATA.tbPatient2 (
    IDNum TEXT COLLATE CI PRIMARY KEY,
    VIP INTEGER,
    PatientsMed TEXT COLLATE CI
);
