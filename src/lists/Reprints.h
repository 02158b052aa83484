#pragma once
// Printing a posted charge slip, credit memo or adjustment slip again from the look-back
// windows: the document's lines read back from the stock card, written once more into the
// print table and the slip's report printed.
#include <QString>

namespace lists {

// Which window reprints; the four reprinting windows differ only in these.
struct ReprintMember {
    const char* window;   // owner named in a failure's source
    bool inPatient;       // an admission; else an out-patient visit
    bool postedList;      // the posted lists: switch 99's report window, HORVI's copies
};
const ReprintMember& postedInPatient();
const ReprintMember& postedOutPatient();
const ReprintMember& verifiedInPatient();
const ReprintMember& verifiedOutPatient();

// A charge slip of that patient. Ends quietly when the slip has no lines or the patient is
// not found; any failure is raised again under the member's source.
void GetChargeRecords(const ReprintMember& member, const QString& strIDNum, const QString& strRefNum);
// A credit memo (intMemoType 1) or an adjustment slip (any other type) of that patient.
void GetCreditMemo(const ReprintMember& member, const QString& strIDNum, const QString& strRefNum, int intMemoType);

// The text a reprinted line carries: "generic description (name)", or "name description"
// when the item has no generic name.
QString reprintItemText(const QString& genericName, const QString& description, const QString& drugName);

} // namespace lists
