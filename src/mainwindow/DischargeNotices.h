#pragma once
// The supply room's side of the discharge notices: the count the main window watches, the
// list, the pending test, the patient's notice and the clearance, all for department "CS".
#include "db/Recordset.h"
#include <QString>
#include <QVariant>

namespace notices {

// The notices the supply room has not cleared yet.
int LoadDischargeNoticeCount();
// Every notice of the department: PatientName, RoomID, IDNum, DischargeNurse, NoticeDate,
// ClearDate (null while not cleared).
db::Recordset LoadDischargeNotice();
// True when the admission still has supply requests waiting; a missing row counts as none.
bool CheckWithPending(const QString& idNum);
// The admission's notice with the department's clearance; empty when there is none.
db::Recordset LoadDischargeNoticePatient(const QString& idNum);
// Records the clearance by the clerk. The remark's apostrophes become backquotes, as the
// clearances recorded so far have them.
void ClearPatientForDischarge(const QString& idNum, const QString& userID, const QString& remarks);

// A stored date as a general date (date and time in the workstation's formats); empty for
// null or no date.
QString generalDate(const QVariant& stored);

} // namespace notices
