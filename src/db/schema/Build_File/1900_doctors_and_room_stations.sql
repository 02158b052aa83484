-- The hospital's doctors, and the station and description of each room, which the posting
-- header shows for an admission.
CREATE TABLE Build_File.tbCoDoctor (
    DoctorID TEXT COLLATE CI PRIMARY KEY,
    LastName TEXT COLLATE CI,
    FirstName TEXT COLLATE CI,
    MiddleName TEXT COLLATE CI,
    Specialty TEXT COLLATE CI
);

ALTER TABLE Build_File.tbCoRoom ADD COLUMN StationID TEXT COLLATE CI;
ALTER TABLE Build_File.tbCoRoom ADD COLUMN Description TEXT COLLATE CI;
