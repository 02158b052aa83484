#pragma once
// Fixed pieces of SQL that several procedures share. They are string literals that the compiler
// joins to the statements' own literals, so a statement stays one fixed text: values only ever
// reach it as bound parameters.

// The patient's name from the master record `m`: "LAST, FIRST MIDDLE".
#define SQL_PATIENT_NAME \
    "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))"

// The doctor's name from the doctor record `d`: "FIRST LAST".
#define SQL_DOCTOR_NAME "TRIM(COALESCE(d.FirstName, '') || ' ' || COALESCE(d.LastName, ''))"

// A row of the given table alias still waiting (no record status).
#define SQL_WAITING(alias) "(" alias ".RecordStatus IS NULL OR " alias ".RecordStatus = '')"
