-- Hospital flags, discount rates and the desk's and inventory's switches.
CREATE TABLE tbHospitalInfo (
    isSocializePricing INTEGER,
    IsSeparateER INTEGER,
    IsDalvoPackageRequest INTEGER,
    PresetDiscPercent INTEGER,
    IsKorvata INTEGER,
    IsHasValidation INTEGER,
    IsHasAutoDetectShift INTEGER,
    IsHasHMOMarkup INTEGER
);

CREATE TABLE tbPharmaDiscountType (
    SeniorCitizen REAL,
    Cash REAL,
    Employee REAL,
    VAT REAL
);

CREATE TABLE tbPharmaSwitch (
    IDKey TEXT COLLATE CI,
    KeyValue NUMERIC,
    Description TEXT COLLATE CI
);

CREATE TABLE tbInvSwitch (
    IDKey TEXT COLLATE CI,
    KeyValue NUMERIC,
    Description TEXT COLLATE CI
);
