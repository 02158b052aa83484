-- The hospital profile.
CREATE TABLE PATIENT_DATA.tbHospitalInfo (
    Company TEXT COLLATE CI,
    Address1 TEXT COLLATE CI,
    Address2 TEXT COLLATE CI,
    ClientName TEXT COLLATE CI,
    AllowZeroOnHand INTEGER,
    AllowPriceChange INTEGER,
    isPharmaOptDiscountType INTEGER,
    isMarkUpGroup INTEGER,
    Seafarer INTEGER
);
