-- The admission and visit pick lists are read in the order of the patient's last name, then first
-- name, as the lists compare them: this index holds both, so a page of a name that thousands of
-- patients hold is read from where the last one ended, never read whole and sorted first. The
-- index of the last name alone is its first column and goes.
DROP INDEX PATIENT_DATA.ixMasterLastName;
CREATE INDEX PATIENT_DATA.ixMasterListName ON tbMaster(LastName, (COALESCE(FirstName, '') COLLATE CI));
