/*
 * Takes a reference number, looks it up in the database and opens report ReportType for it in the
 * shared frmView. DocumentCheck does the lookup and records the outcome in m_checked and m_passed.
 * It runs from eventFilter when the focus moves to another control of the window, or from
 * cmdOK_Click when the number in the box is not the one last checked. Show clears the record
 * before the window runs, and PreviewKey handles Escape, Enter and the apostrophe.
 */
#include "printing/frmVerification.h"
#include "app/Globals.h"
#include "components/ScriptShell.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Qt keeps override cursors on a stack, so each set needs its own restore. Doing the restore in
// the destructor covers early returns and exceptions too.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmVerification& frmVerification::defaultInstance() { return ::defaultInstance<frmVerification>(); }

frmVerification::frmVerification(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmVerification");
    setWindowTitle("Verification");
    setFont(QFont("Segoe UI", 9));

    lblHeading = new QLabel("Verification", this);
    lblHeading->setObjectName("lblHeading");
    QFont heading = font();
    heading.setPointSize(14);
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblRefNum = new QLabel("Reference #: ", this);
    txtRefNum = new QLineEdit(this);
    txtRefNum->setObjectName("txtRefNum");
    // Letters go in upper case.
    platform::limitCharacters(txtRefNum, 10, platform::LetterCase::Upper);
    lblRefNum->setBuddy(txtRefNum);
    lblHint = new QLabel("Enter Reference Number  or <ESC>/Cancel to exit", this);
    lblHint->setTextFormat(Qt::PlainText);
    cmdOK = new QPushButton("&OK       ", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel  ", this);
    cmdCancel->setObjectName("cmdCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblHeading, 0, 0, 1, 2);
    grid->addWidget(lblRefNum, 1, 0);
    grid->addWidget(txtRefNum, 1, 1);
    grid->addWidget(lblHint, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmVerification::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVerification::cmdCancel_Click);
    txtRefNum->installEventFilter(this);
    m_keys = new platform::KeyPreview(this, [this](QKeyEvent& e) { return PreviewKey(e); });
}

frmVerification::~frmVerification() = default;

void frmVerification::Show()
{
    // The same window is shown again and again. Clearing the record makes a number left in the box
    // from an earlier showing go through the check anew.
    m_checked.clear();
    m_passed = false;
    platform::showModal(*this);
}

void frmVerification::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Moves the top left corner so that the two centres meet: a parent centred at (500, 400) and a
    // dialog of 301 by 201 give (350, 300).
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    else
        platform::centreOnScreen(*this);
    txtRefNum->setFocus();
}

// Returns true for a key that is dealt with here. Escape closes from any control; the rest applies
// only while the focus is in the number box.
bool frmVerification::PreviewKey(QKeyEvent& e)
{
    if (e.key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return true;
    }
    if (QApplication::focusWidget() != txtRefNum)
        return false;
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
        // Enter acts as Tab. Leaving the box is what starts the check in eventFilter, so nothing
        // needs to be checked here. Without a shell object the focus is moved directly.
        if (mdlMain::Shell)
            mdlMain::Shell->SendKeys("{Tab}");
        else
            focusNextChild();
        return true;
    }
    // An apostrophe is reported as handled without any action, so it is not left to the box; other
    // keys return false.
    return e.text() == "'";
}

bool frmVerification::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtRefNum && e->type() == QEvent::FocusOut) {
        // Only a move to another control of this window checks, and never a move to Cancel.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Qt has already recorded the new focus widget when FocusOut arrives. It is null when no
        // widget of the program takes the focus, and then no check runs.
        QWidget* next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next && next != cmdCancel &&
            next->window() == this) {
            // The focus change is still under way, so taking the focus back waits for the event
            // loop. With the box as context, the call is dropped if the box is destroyed first.
            if (!DocumentCheck())
                QTimer::singleShot(0, txtRefNum, [this] { txtRefNum->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool frmVerification::DocumentCheck()
{
    const QString refNum = txtRefNum->text().trimmed();
    Hourglass busy;
    try {
        // The number passes when the procedure returns at least one row.
        const db::Recordset rs = db::openProcedure(mdlMain::conn(), "sp_Vesk_SearchRefNum", {refNum});
        m_checked = refNum;
        m_passed = !rs.isEmpty();
        if (!m_passed) {
            // The wait cursor is lifted while the message is up and set again afterwards, because
            // the destructor of busy will restore once more.
            QApplication::restoreOverrideCursor();
            platform::msgBox("Document doesn't exist!", platform::BoxIcon::Information, platform::BoxButtons::Ok,
                             QStringLiteral("Notification"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return m_passed;
    } catch (...) {
        // A failed query leaves no record, so the next OK for this number asks the server again.
        m_checked.clear();
        m_passed = false;
        QApplication::restoreOverrideCursor();
        // The server away is told as every lookup tells it; the number is not checked, so OK
        // prints nothing for it.
        const bool away = platform::tellOutsideFailure(platform::currentError());
        if (!away)
            platform::msgBox(platform::currentError().description(), platform::BoxIcon::Critical,
                             platform::BoxButtons::Ok, QStringLiteral("Error"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return !away; // otherwise the focus is free to leave the box
    }
}

void frmVerification::cmdOK_Click()
{
    platform::handlerGuard("frmVerification", "cmdOK_Click", [&](platform::Line& line) {
        line = 100;
        // Trimmed as in DocumentCheck, or the comparison with m_checked could miss. Just after
        // Show an empty box equals the cleared m_checked with m_passed false, so OK refuses it
        // without a query.
        const QString refNum = txtRefNum->text().trimmed();
        // A number refused as the focus left the box is not printed; one never checked is
        // checked now.
        if (refNum == m_checked ? !m_passed : !DocumentCheck()) {
            txtRefNum->setFocus();
            return;
        }
        frmView& view = frmView::defaultInstance();
        view.vlRefnum = refNum;
        view.WhatReport = ReportType;
        line = 102;
        view.Show();
        // Ready for the next number, as when the window opened: typing replaces this one.
        txtRefNum->selectAll();
        txtRefNum->setFocus();
    });
}

void frmVerification::cmdCancel_Click() { done(QDialog::Rejected); }
