-- The executive package an admission was taken under.
CREATE TABLE Build_File.tbExecutivePackage (
    IDNum TEXT COLLATE CI PRIMARY KEY,
    Package TEXT COLLATE CI
);
