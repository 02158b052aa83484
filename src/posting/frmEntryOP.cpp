/*
 * Builds the out-patient posting window over one entry object, hands the clerk's choice of visit
 * or account to that object, and passes the outcome to the shared visit-header helpers for
 * display.
 */
#include "posting/frmEntryOP.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr const char* kOwner = "frmEntryOP";
} // namespace

frmEntryOP::frmEntryOP(QWidget* parent)
    : ManualPostingWindow(kOwner, "Manual Posting ( OUT-PATIENT )", {3150, 3780, 3450, 7335, 3150, 6750}, parent)
{
    placeVisitHeader(*this, "&List of Posted Items", [this] { cmdHospNum_Click(); }, [this] { cmdAcctNum_Click(); });
    // The entry works on the grid the base class has already built, and it must exist before
    // connectEntry and before a header button is pressed.
    m_entry = std::make_unique<posting::OutPatientEntry>(*grid->flexMSEntry);
    m_entry->totalChanged = [this] { refreshVisitTotals(*this); };
    posting::EntryTable table = posting::manualPostingTable();
    table.designWidth = posting::kVisitGridWidth;
    connectEntry(*m_entry, table);

    handler("Form_Load", [&] { loadLower(); });
}

frmEntryOP::~frmEntryOP() = default;

QWidget* frmEntryOP::patientBox() const { return txtHospNum; }

void frmEntryOP::showHeader()
{
    const posting::OutPatientHeader& h = m_entry->header;
    // The header is shown even while no visit is chosen; the flag tells the helper which of the
    // two cases it has.
    showVisitHeader(*this, h, m_entry->visit().has_value());
    lblKorvata->setVisible(h.korvata);
}

void frmEntryOP::cmdHospNum_Click() { visitChosen(*this, m_entry->chooseVisit(txtHospNum->text())); }

void frmEntryOP::cmdAcctNum_Click() { accountChosen(*this, m_entry->chooseAccount(txtAcctNum->text()), m_entry->header); }
