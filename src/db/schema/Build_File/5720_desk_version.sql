-- The version of the desk that last brought these databases up to date, and its schema's
-- fingerprint: a desk older than it is refused rather than set them back. Written by the desk at
-- its set-up, outside what an older desk rewrites when it signs in. One row, keyed by a number:
-- reading it calls none of the desk's functions, whatever became of them.
CREATE TABLE Build_File.tbDeskVersion (
    Id INTEGER NOT NULL PRIMARY KEY,
    Version TEXT COLLATE CI NOT NULL,
    Fingerprint TEXT COLLATE CI NOT NULL
);
