-- The master record's address parts and the company account a patient is registered under.
ALTER TABLE PATIENT_DATA.tbMaster ADD COLUMN ZipCode TEXT COLLATE CI;
ALTER TABLE PATIENT_DATA.tbMaster ADD COLUMN Barangay TEXT COLLATE CI;
ALTER TABLE PATIENT_DATA.tbMaster ADD COLUMN HouseStreet TEXT COLLATE CI;
ALTER TABLE PATIENT_DATA.tbMaster ADD COLUMN AccountNum TEXT COLLATE CI;

-- Who registered an out-patient visit.
ALTER TABLE PATIENT_DATA.tbOutPatient ADD COLUMN UserID TEXT COLLATE CI;

-- The out-patient visit counter: LastIDNum is the number given last.
CREATE TABLE PATIENT_DATA.tbOutPatientCounter (
    LastIDNum INTEGER NOT NULL
);
INSERT INTO PATIENT_DATA.tbOutPatientCounter (LastIDNum) VALUES (0);
