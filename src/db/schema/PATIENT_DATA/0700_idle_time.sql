-- Idle seconds before the desk locks itself; null means 59.
ALTER TABLE PATIENT_DATA.tbHospitalInfo ADD COLUMN PHDalvoIdleTime INTEGER;
