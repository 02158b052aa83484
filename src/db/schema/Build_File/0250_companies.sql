-- Company accounts.
CREATE TABLE Build_File.tbCoCompany (
    AccountNum TEXT COLLATE CI PRIMARY KEY,
    Company TEXT COLLATE CI,
    Class TEXT COLLATE CI
);
