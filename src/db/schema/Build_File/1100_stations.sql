-- The hospital's nursing stations.
CREATE TABLE Build_File.tbCoStation (
    StationID TEXT COLLATE CI PRIMARY KEY,
    Station TEXT COLLATE CI
);
