-- The billing side's hospital switches.
CREATE TABLE BILLING.tbHospitalInfo (
    ActivateCashierRegularVATDeduction TEXT COLLATE CI
);
