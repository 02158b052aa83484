-- The server's only: its = on text is blind to trailing blanks, so a patient's admissions and
-- visits are joined through the key that rule compares. The pick lists find the patients first
-- and then their registrations through these, never by reading every registration.
CREATE INDEX ixPatientHospNumKey ON patient_data.tbPatient (dalvo.blank_key(HospNum));
CREATE INDEX ixOutPatientHospNumKey ON patient_data.tbOutPatient (dalvo.blank_key(HospNum));
