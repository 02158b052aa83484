-- Nursing-station settings as name and value pairs.
CREATE TABLE STATION.tbNurseSetup (
    FIELD TEXT COLLATE CI PRIMARY KEY,
    value TEXT COLLATE CI
);
