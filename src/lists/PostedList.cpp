#include "lists/PostedList.h"
#include "lists/Reprints.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/clsDrug.h"
#include "components/patientlist.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/StockCard.h"
#include "shared/mdlMain.h"
#include <QScopeGuard>
#include <cmath>

namespace lists {
namespace {
constexpr int kColumns = 8;
constexpr int kNumber = 1;
constexpr int kIssuedBy = 2;
constexpr int kDrugName = 3;
constexpr int kDrugCode = 4;
constexpr int kWord = 5;
constexpr int kEncoder = 7;
// The list's designed width in twips; each column is a share of it.
constexpr int kListWidth = 10515;

QStringList headersOf(const QString& formatString)
{
    QStringList headers;
    for (const QString& h : formatString.split('|'))
        headers << (h.startsWith('<') ? h.mid(1) : h).trimmed();
    while (headers.size() < kColumns)
        headers << QString();
    return headers;
}
} // namespace

const ListKind& inPatientList()
{
    static const ListKind kind{true, "List Posted Items ( IN-PATIENT )", "&Admission No.",
                               "<Trans. Date |<Ref. # |<Issued by |<Drug Name |<Drug Code |<Transaction |<Quantity |<Encoder",
                               200, "Print Charge Slip/Credit Memo", 5, true, false};
    return kind;
}

const ListKind& slipVerification()
{
    static const ListKind kind{true, "Dalvo Vuzerevoze", "&Patient No.", inPatientList().formatString, 200,
                               "Print Charge Slip/Credit Memo", 5, false, true};
    return kind;
}

const ListKind& outPatientList()
{
    static const ListKind kind{false, "List of Posted Items ( OUT-PATIENT )", "&OPD No.",
                               "<Trans. Date |<Ref. # |<Encoder |<Drug Name |<Drug Code |<Transaction |<Quantity", 0,
                               "Print Posted Medicines", 3, false, false};
    return kind;
}

bool isAdmissionId(const QString& id)
{
    bool ok = false;
    id.trimmed().toDouble(&ok);
    return ok;
}

Document documentOf(const QString& word)
{
    const QString w = word.trimmed();
    if (w == "Issued")
        return Document::ChargeSlip;
    if (w == "Returned")
        return Document::CreditMemo;
    if (w == "Adjusted")
        return Document::AdjustmentSlip;
    return Document::None;
}

PostedList::PostedList(platform::FlexGrid& grid, const ListKind& kind)
    : patientInPatient(kind.inPatient)
    , m_grid(grid)
    , m_kind(&kind)
{
    const auto member = [this](bool inPatient) -> const ReprintMember& {
        if (m_kind->slipBox)
            return inPatient ? verifiedInPatient() : verifiedOutPatient();
        return inPatient ? postedInPatient() : postedOutPatient();
    };
    chargeRecords = [member](const QString& idNum, const QString& refNum, bool inPatient) {
        GetChargeRecords(member(inPatient), idNum, refNum);
    };
    creditMemo = [member](const QString& idNum, const QString& memoNum, int memoType, bool inPatient) {
        GetCreditMemo(member(inPatient), idNum, memoNum, memoType);
    };
}

void PostedList::ClearGridList()
{
    m_grid.clearData();
    m_grid.setCols(kColumns);
    m_grid.setRows(2);
    const QStringList headers = headersOf(m_kind->formatString);
    for (int c = 0; c < kColumns; ++c) {
        m_grid.setTextMatrix(0, c, headers[c]);
        m_grid.setTextMatrix(1, c, QString());
    }
    const int w = int(std::lround(kListWidth / 11.0));
    const int widths[kColumns] = {w + m_kind->firstColumnExtra, w + 100, 3 * w - 100, 3 * w - 100,
                                  w,                            w + 100, w,           3 * w - 100};
    for (int c = 0; c < kColumns; ++c)
        m_grid.setColWidth(c, widths[c]);
    // The transaction date and time show whole, whichever list's width the column has.
    m_grid.setColWhole(0);
    // The designed widths add up past the list's own: the free texts (the slip number, the
    // clerk's name, the drug's name and code, the encoder) give up width, so that every column
    // stays in view.
    m_grid.setGivingColumns({kNumber, kIssuedBy, kDrugName, kDrugCode, kEncoder}, kColumns - 1);
}

void PostedList::ClearAll()
{
    box.clear();
    forgetPatient();
}

void PostedList::forgetPatient()
{
    m_listedId.clear();
    for (QString& f : fields)
        f.clear();
    ClearGridList();
}

PostedList::Found PostedList::find(const QString& boxText, bool searchPrevious)
{
    // A find that lists no patient (the picker closed, the server away) leaves no line or field
    // of the patient before to reprint.
    auto forgotten = qScopeGuard([this] { forgetPatient(); });
    QString text = boxText;
    if (m_kind->inPatient) {
        // Only MOVREL's clerks may look among earlier admissions; the picker's own filter
        // keeps the admissions still in the hospital.
        const bool currentOnly = !(searchPrevious && mdlMain::ClientName == "MOVREL");
        if (!isAdmissionId(text))
            text = mdlMain::AdmissionListComponent->ShowList(text, currentOnly);
    } else if (!mdlMain::OutPatientComponent->Search(text)) {
        text = mdlMain::PreviousVisitListComponent->ShowList(text);
    }
    box = text;
    if (text.trimmed().isEmpty())
        return Found::Nothing;
    const Found found = show(text, m_kind->inPatient);
    if (found == Found::Listed)
        forgotten.dismiss();
    return found;
}

PostedList::Found PostedList::show(const QString& id, bool inPatient)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty())
        return Found::Nothing;
    // The patient before is gone before this one is looked for: nothing of theirs stands behind
    // "Patient number not found!" or an outage, nor after it.
    forgetPatient();
    const bool found = inPatient ? mdlMain::PatientComponent->LoadInfo(trimmed)
                                 : mdlMain::OutPatientComponent->Search(trimmed);
    if (!found) {
        mdlMain::InfoBox("Patient number not found!");
        if (focusPatientBox)
            focusPatientBox();
        return Found::NotFound;
    }
    ClearAll();
    patientInPatient = inPatient;
    fillHeader(inPatient);
    m_listedId = box.trimmed();
    listLines(m_listedId);
    return Found::Listed;
}

void PostedList::fillHeader(bool inPatient)
{
    if (inPatient) {
        const Tobrin::Patient& p = *mdlMain::PatientComponent;
        box = " " + p.AdmissionNumber;
        fields[0] = " " + p.HospitalNumber;
        fields[1] = " " + p.PatientName;
        fields[2] = " " + p.Doctor;
        fields[3] = " " + p.StationID + " - " + p.Station;
        fields[4] = " " + p.RoomNumber + " - " + p.Room;
    } else {
        const Yarrick::OPDPatient& p = *mdlMain::OutPatientComponent;
        box = " " + p.OPDNumber;
        fields[0] = " " + p.HospitalNumber;
        fields[1] = " " + p.PatientName;
        fields[2] = " " + p.Doctor;
    }
}

void PostedList::listLines(const QString& id)
{
    m_rows = mdlMain::DrugComponent->Drug.ListPostedDalvo(id, 2);
    if (m_rows.recordCount() < 1) {
        ClearGridList();
    } else {
        mdlMain::ShowRecordset(m_grid, m_rows, kColumns);
    }
    m_grid.setRow(1);
    m_grid.setCol(0);
}

PostedList::Reprint PostedList::reprintOfCurrentRow() const
{
    const int row = m_grid.Row();
    Reprint r;
    if (row < 1)
        return r;
    r.document = documentOf(m_grid.TextMatrix(row, kWord));
    r.idNum = m_listedId;
    r.number = m_grid.TextMatrix(row, kNumber).trimmed();
    return r;
}

void PostedList::reprint()
{
    const Reprint r = reprintOfCurrentRow();
    switch (r.document) {
    case Document::ChargeSlip:
        if (chargeRecords)
            chargeRecords(r.idNum, r.number, patientInPatient);
        break;
    case Document::CreditMemo:
    case Document::AdjustmentSlip:
        if (creditMemo)
            creditMemo(r.idNum, r.number, r.document == Document::CreditMemo ? 1 : 2, patientInPatient);
        break;
    case Document::None:
        break;
    }
}

bool PostedList::verifySlip(const QString& slipNumber)
{
    // Each slip searched replaces the patient shown: one not found, or not asked for since the
    // server could not be reached, leaves no line of the patient before to reprint.
    ClearAll();
    const QString slip = slipNumber.trimmed();
    const std::optional<QString> owner = stockcard::SlipPatient(slip);
    if (!owner)
        return false;
    if (show(*owner, isAdmissionId(*owner)) == Found::Listed)
        m_grid.setRow(rowOfSlip(slip));
    return true;
}

int PostedList::rowOfSlip(const QString& slipNumber) const
{
    const QString slip = slipNumber.trimmed();
    for (int r = 1; r < m_grid.Rows(); ++r)
        if (m_grid.TextMatrix(r, kNumber).trimmed() == slip)
            return r;
    return m_grid.Rows() - 1;
}

} // namespace lists
