-- Master patient records, admissions and out-patient visits: the base every area extends
-- with its own columns (ALTER TABLE ... ADD COLUMN in its own file).
CREATE TABLE PATIENT_DATA.tbMaster (
    HospNum TEXT COLLATE CI PRIMARY KEY,
    LastName TEXT COLLATE CI,
    FirstName TEXT COLLATE CI,
    MiddleName TEXT COLLATE CI,
    Sex TEXT COLLATE CI,
    BirthDate TEXT COLLATE CI,
    CivilStatus TEXT COLLATE CI,
    Address TEXT COLLATE CI,
    SeniorCitizen INTEGER
);

CREATE TABLE PATIENT_DATA.tbPatient (
    IDNum TEXT COLLATE CI PRIMARY KEY,
    HospNum TEXT COLLATE CI,
    AdmDate TEXT COLLATE CI,
    RoomID TEXT COLLATE CI,
    AccountNum TEXT COLLATE CI,
    DoctorID TEXT COLLATE CI,
    BillingDate TEXT COLLATE CI,
    LateCharges INTEGER,
    DcrDate TEXT COLLATE CI
);
CREATE INDEX PATIENT_DATA.ixPatientHospNum ON tbPatient(HospNum);

CREATE TABLE PATIENT_DATA.tbOutPatient (
    IDNum TEXT COLLATE CI PRIMARY KEY,
    HospNum TEXT COLLATE CI,
    AdmDate TEXT COLLATE CI,
    AccountNum TEXT COLLATE CI,
    DoctorID TEXT COLLATE CI,
    LateCharges INTEGER,
    ERNum INTEGER
);
CREATE INDEX PATIENT_DATA.ixOutPatientHospNum ON tbOutPatient(HospNum);
