-- Nursing-station communication: the supply requests a station files for a patient
-- (RevenueID 'CS') and the returns it sends back to the desk (RevenueID 'CC'), one row per
-- line. RecordStatus is null while a line is pending, 'C' once served or posted and 'X' once
-- cancelled at the desk.
CREATE TABLE tbPharmaCommunication (
    RequestNum INTEGER PRIMARY KEY,
    IDNum TEXT COLLATE CI,
    HospNum TEXT COLLATE CI,
    StationID TEXT COLLATE CI,
    RevenueID TEXT COLLATE CI,
    ItemID TEXT COLLATE CI,
    Dosage TEXT COLLATE CI,
    Quantity NUMERIC,
    Amount NUMERIC,
    Remarks TEXT COLLATE CI,
    UserID TEXT COLLATE CI,
    RequestDate TEXT COLLATE CI,
    ChargeSlip TEXT COLLATE CI,
    qtyi NUMERIC,
    qtyr NUMERIC,
    CreditMemo TEXT COLLATE CI,
    isPosted INTEGER,
    RecordStatus TEXT COLLATE CI,
    ProcessDate TEXT COLLATE CI,
    ProcessBy TEXT COLLATE CI
);
CREATE INDEX ixPharmaCommunicationPatient ON tbPharmaCommunication(IDNum, RevenueID);
CREATE INDEX ixPharmaCommunicationMemo ON tbPharmaCommunication(CreditMemo);

-- What each user did, one line per activity.
CREATE TABLE tbInvUserLog (
    LogID INTEGER PRIMARY KEY,
    UserID TEXT COLLATE CI,
    Module TEXT COLLATE CI,
    Activity TEXT COLLATE CI,
    HostID TEXT COLLATE CI,
    LogDate TEXT COLLATE CI
);
