-- The version of the desk that last brought these databases up to date, and its schema's
-- fingerprint: a desk older than it is refused rather than set them back. Written by the desk at
-- its set-up, outside what an older desk rewrites when it signs in.
CREATE TABLE Build_File.tbDeskVersion (
    Name TEXT PRIMARY KEY,
    Version TEXT NOT NULL,
    Fingerprint TEXT NOT NULL
);
