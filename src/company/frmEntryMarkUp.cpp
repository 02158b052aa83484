/*
 * Builds the entry window for either twin and passes its controls' events to one CompanyEntry,
 * which holds the patient and the mark-up text. The constructor places the header first, because
 * the mark-up box sits in that header's frame, then makes the entry on the grid's cells, and only
 * then connects the signals and loads. The button handlers hand the typed text to the entry and
 * show what it answers. The mark-up lasts for one accepted patient: choosing another or losing the
 * current one clears the box.
 */
#include "company/frmEntryMarkUp.h"
#include "platform/AppError.h"
#include "platform/NumberBox.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using company::Twin;

ManualPostingWindow::Placement frmEntryMarkUp::placementOf(Twin twin)
{
    return twin == Twin::InPatient ? Placement{2385, 2985, 3555, 6645, 2385, 5940}
                                   : Placement{3150, 3780, 3450, 7335, 3150, 6750};
}

frmEntryMarkUp::frmEntryMarkUp(Twin twin, QWidget* parent)
    : ManualPostingWindow(company::factsOf(twin).owner, company::factsOf(twin).caption, placementOf(twin), parent)
{
    const company::TwinFacts& facts = company::factsOf(twin);
    QWidget* frame = nullptr;
    QRect caption, box;
    // Only this twin's header is filled. The frame and both rectangles come out of the branch, so
    // the mark-up controls below are built by the same code for either window.
    if (twin == Twin::InPatient) {
        placeAdmissionHeader(admission, facts.postedCaption, [this] { cmdFind_Click(); });
        frame = admission.fraPatInfo;
        caption = twips(120, 1470, 1860, 330);
        box = twips(1995, 1470, 1020, 330);
    } else {
        placeVisitHeader(visit, facts.postedCaption, [this] { cmdHospNum_Click(); }, [this] { cmdAcctNum_Click(); });
        frame = visit.fraPatInfo;
        caption = twips(6480, 1080, 1860, 330);
        box = twips(8355, 1080, 1020, 330);
    }
    lblMarkUpCaption = platform::placedCaption(frame, "COMPANY MARKUP:", caption);
    QPalette red = lblMarkUpCaption->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMarkUpCaption->setPalette(red);
    txtMarkUp = placedBox(frame, "txtMarkUp", box);
    lblMarkUpCaption->setBuddy(txtMarkUp);
    txtMarkUp->setAlignment(Qt::AlignCenter);
    txtMarkUp->setFont(QFont("Segoe UI", 12, QFont::Bold));
    // A percentage of zero or more: digits and one decimal point, a typing taken whole or refused
    // whole in words (never cut at the box's five characters).
    platform::limitCharacters(txtMarkUp, 5);
    platform::takeNumbers(txtMarkUp, -1, "mark-up");

    // The entry must exist before anything is connected or loaded: the callbacks below and the
    // header functions use m_entry without a test for null.
    m_entry = std::make_unique<company::CompanyEntry>(twin, *grid->flexMSEntry);
    if (twin == Twin::InPatient)
        m_entry->totalChanged = [this] { grid->refreshTotal(); };
    else
        m_entry->totalChanged = [this] { refreshVisitTotals(visit); };
    // The grid hands the focus back to its editor after a refused commit: the box takes it
    // once that is done.
    m_entry->focusMarkUp = [this] { QTimer::singleShot(0, txtMarkUp, [this] { txtMarkUp->setFocus(); }); };
    // The table is this window's own copy, so the new heading does not reach the manual posting
    // windows.
    posting::EntryTable table = posting::manualPostingTable();
    table.columns[posting::kUnitPrice].header = "SellPriceIn";
    connectEntry(*m_entry, table);
    // textChanged also fires for changes made by code, so clearMarkUp empties the entry's
    // markUpBox together with the box.
    connect(txtMarkUp, &QLineEdit::textChanged, this, [this](const QString& text) { m_entry->markUpBox = text; });
    onEnter(txtMarkUp, "txtMarkUp_KeyPress", [this] {
        if (grid->txtEntry->isVisible())
            grid->txtEntry->setFocus();
    });

    handler("Form_Load", [&] { Form_Load(); });
}

frmEntryMarkUp::~frmEntryMarkUp() = default;

QWidget* frmEntryMarkUp::patientBox() const
{
    return m_entry->inPatient() ? static_cast<QWidget*>(admission.txtFind) : static_cast<QWidget*>(visit.txtHospNum);
}

void frmEntryMarkUp::Form_Load()
{
    loadLower();
    // The out-patient window leaves its admission controls null, so there is no timer to start
    // there.
    if (admission.timerB)
        admission.timerB->start();
}

void frmEntryMarkUp::clearMarkUp() { txtMarkUp->clear(); }

void frmEntryMarkUp::showHeader()
{
    const bool kept = m_entry->hasAcceptedPatient();
    if (m_entry->inPatient())
        showAdmissionHeader(admission, m_entry->admissionHeader, kept);
    else
        showVisitHeader(visit, m_entry->visitHeader, kept);
    // A save or a refused patient ends the entry, and its mark-up with it.
    if (!kept)
        clearMarkUp();
}

void frmEntryMarkUp::cmdFind_Click()
{
    using Find = company::CompanyEntry::Find;
    const Find outcome = m_entry->find(admission.txtFind->text());
    // showHeader clears the box only when no patient is held. A newly accepted patient would
    // otherwise take over the mark-up typed for the one before.
    if (outcome == Find::Accepted)
        clearMarkUp();
    showHeader();
    // Nothing and Kept leave the patient as it was, so there is no outcome to announce.
    if (outcome != Find::Nothing && outcome != Find::Kept)
        admissionFound(admission, outcome == Find::Accepted);
}

void frmEntryMarkUp::cmdHospNum_Click()
{
    using Choice = posting::VisitChoice;
    const Choice outcome = m_entry->chooseVisit(visit.txtHospNum->text());
    if (outcome == Choice::Existing || outcome == Choice::New)
        clearMarkUp();
    visitChosen(visit, outcome);
}

// Choosing an account clears no mark-up here, unlike choosing a visit.
void frmEntryMarkUp::cmdAcctNum_Click()
{
    accountChosen(visit, m_entry->chooseAccount(visit.txtAcctNum->text()), m_entry->visitHeader);
}
