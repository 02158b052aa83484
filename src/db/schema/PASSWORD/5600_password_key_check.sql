-- What tells a workstation's password key from a mistyped one: a slow salted digest of the key
-- the hospital's passwords are scrambled with (never the key itself), kept by the first
-- workstation that sets the databases up with a key.
CREATE TABLE PASSWORD.tbPasswordKeyCheck (
    Name TEXT COLLATE CI PRIMARY KEY,
    KeyCheck TEXT COLLATE CI NOT NULL
);
