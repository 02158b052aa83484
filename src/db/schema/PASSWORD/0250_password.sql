-- Employees with their scrambled passwords, departments and rights codes, as the hospital's
-- password administration keeps them.
CREATE TABLE PASSWORD.tbpasswordmain (
    EmployeeId TEXT COLLATE CI PRIMARY KEY,
    Password TEXT COLLATE CI,
    departmentid TEXT COLLATE CI,
    Right_Code1 TEXT COLLATE CI,
    Right_Code2 TEXT COLLATE CI,
    LastName TEXT COLLATE CI,
    FirstName TEXT COLLATE CI,
    MiddleName TEXT COLLATE CI,
    Position TEXT COLLATE CI
);
