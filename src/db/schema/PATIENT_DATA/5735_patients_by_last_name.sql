-- The admission and visit pick lists find a patient by the beginning of the last name: the
-- index lets that search read the names that begin so, never every patient registered.
CREATE INDEX PATIENT_DATA.ixMasterLastName ON tbMaster(LastName);
