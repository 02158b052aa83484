/*
 * Shows an in-patient posting entry in the shared posting window. The find box leads to
 * cmdFind_Click, which lets the entry look up the admission, then showHeader copies the entry's
 * header to the labels and admissionFound follows up on the outcome. The entry holds the state;
 * the labels are only filled from it.
 */
#include "posting/frmEntry.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr const char* kOwner = "frmEntry";
} // namespace

frmEntry::frmEntry(QWidget* parent)
    : ManualPostingWindow(kOwner, "Manual Posting ( IN-PATIENT )", {2385, 2985, 3555, 6645, 2385, 5940}, parent)
{
    placeAdmissionHeader(*this, "&List of Posted Medicines", [this] { cmdFind_Click(); });
    // On the frame's top edge, beside its caption.
    lblRoomClass = platform::placedNote(this, "lblRoomClass", twips(5400, 420, 2700, 270));
    lblMarkUp = platform::placedNote(this, "lblMarkUp", twips(8160, 420, 2100, 270));

    m_entry = std::make_unique<posting::InPatientEntry>(*grid->flexMSEntry);
    m_entry->totalChanged = [this] { grid->refreshTotal(); };
    connectEntry(*m_entry, posting::manualPostingTable());

    // Comes last because Form_Load starts the entry created above.
    handler("Form_Load", [&] { Form_Load(); });
}

frmEntry::~frmEntry() = default;

QWidget* frmEntry::patientBox() const { return txtFind; }

void frmEntry::Form_Load()
{
    loadLower();
    m_entry->start();
    timerB->start();
}

void frmEntry::showHeader()
{
    const posting::PostingHeader& h = m_entry->header;
    showAdmissionHeader(*this, h, m_entry->patient().has_value());
    lblMarkUp->setText(h.markUp);
    lblRoomClass->setText(h.roomClass);
    // The mark-up has no flag of its own: it appears and disappears with the room class.
    lblMarkUp->setVisible(h.roomClassShown);
    lblRoomClass->setVisible(h.roomClassShown);
    lblKorvata->setVisible(h.korvata);
}

void frmEntry::cmdFind_Click()
{
    using Find = posting::InPatientEntry::Find;
    const Find outcome = m_entry->find(txtFind->text());
    showHeader();
    // Nothing and Kept end here with only the header redrawn; any other outcome than Accepted is
    // passed on as false.
    if (outcome != Find::Nothing && outcome != Find::Kept)
        admissionFound(*this, outcome == Find::Accepted);
}
