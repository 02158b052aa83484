-- Package requests filed by the outside request system: a package of items for a patient
-- under one charge slip, to be issued from one stock location. RecordStatus is null while
-- the request (or line) waits and 'P' once the desk has processed it.
CREATE TABLE tbDalvoPackageRequest (
    ChargeSlip TEXT COLLATE CI PRIMARY KEY,
    RevenueID TEXT COLLATE CI,
    IDNum TEXT COLLATE CI,
    HospNum TEXT COLLATE CI,
    PackageName TEXT COLLATE CI,
    LocationID TEXT COLLATE CI,
    RequestDate TEXT COLLATE CI,
    RequestedBy TEXT COLLATE CI,
    RecordStatus TEXT COLLATE CI,
    ProcessedBy TEXT COLLATE CI,
    ProcessedDate TEXT COLLATE CI
);
CREATE INDEX ixDalvoPackageRequestDate ON tbDalvoPackageRequest(RevenueID, RequestDate);

CREATE TABLE tbDalvoPackageRequestDetail (
    DetailID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChargeSlip TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC,
    RecordStatus TEXT COLLATE CI
);
CREATE INDEX ixDalvoPackageRequestDetailSlip ON tbDalvoPackageRequestDetail(ChargeSlip);
