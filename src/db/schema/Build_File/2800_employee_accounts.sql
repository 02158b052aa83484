-- The date an employee's account holder was employed, shown on the employee's supplies.
ALTER TABLE Build_File.tbCoCompany ADD COLUMN DateEmployed TEXT COLLATE CI;
