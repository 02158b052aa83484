#include "posting/frmEmployee.h"
#include "app/Globals.h"
#include "platform/FlexGrid.h"
#include "platform/CharacterLimit.h"
#include "platform/NumberBox.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>
#include <algorithm>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmEmployee";
} // namespace

frmEmployee::frmEmployee(QWidget* parent)
    : ManualPostingWindow(kOwner, "Employee Supplies", {2205, 2835, 3450, 6480, 2295, 5805}, parent)
{
    fraPatInfo = new QGroupBox("&Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    fraPatInfo->setGeometry(twips(120, 60, 10275, 2100));

    placeVisitRows(fraPatInfo, 270, 1350,
                   {txtHospNum, cmdHospNum, lblAccount[2], "lblAccount(2)", txtAcctNum, cmdAcctNum, lblAccount[0],
                    "lblAccount(0)"});
    placePatientRows(fraPatInfo, lblPatInfo, 630, 990, "Hospital No.");
    placeTotals(fraPatInfo, {630, 990, 1350, 1710}, lblNet, lblGross, lblDiscount, txtDiscount);

    platform::placedCaption(fraPatInfo, "Date Employed", twips(120, 1710, 1500, 330));
    lblAccount[1] = valueLabel(fraPatInfo, "lblAccount(1)", twips(1620, 1710, 1380, 330));

    chkTypeA = new QCheckBox("Discount Type &A", this);
    chkTypeA->setObjectName("chkTypeA");
    chkTypeA->setGeometry(twips(1500, 6485, 2200, 390));
    TypeA = new QWidget(this);
    TypeA->setObjectName("TypeA");
    TypeA->setGeometry(twips(3750, 6485, 2790, 390));
    cmbA = new QComboBox(TypeA);
    cmbA->setObjectName("cmbA");
    cmbA->setGeometry(twips(0, 0, 1950, 390));
    cmbA->view()->setMinimumWidth(twipsToPixels(3600));
    cmdApplyA = platform::placedButton(TypeA, "cmdApplyA", "A&pply", twips(2010, 0, 780, 390));
    // A list and an Apply that would discount nothing stay closed until Type A is ticked.
    TypeA->setEnabled(false);

    QWidget::setTabOrder(cmdAcctNum, txtDiscount);
    finishTabOrder(txtDiscount);

    m_entry = std::make_unique<posting::EmployeeEntry>(*grid->flexMSEntry);
    grid->setTotalLabel(lblNet);
    posting::EntryTable table = posting::employeePostingTable();
    table.priceChanged = [this](platform::FlexGrid&, int row) { m_entry->priceChanged(row); };
    connectEntry(*m_entry, table);
    m_entry->totalChanged = [this] { refreshTotals(); };
    grid->setTotals([this](bool) { refreshTotals(); });
    // The percent box takes digits and one point, a typing taken whole or refused whole in words
    // (never leaving 1,5 as 15); leaving it recomputes the discount, and a figure that is no
    // percent is refused there and at the save.
    platform::limitCharacters(txtDiscount, 6);
    platform::takeNumbers(txtDiscount, -1, "discount");
    txtDiscount->installEventFilter(this);
    m_entry->percentBox = [this] { return txtDiscount->text(); };
    // Queued: the refusal may come while the focus is on its way elsewhere.
    m_entry->focusPercentBox = [this] {
        QTimer::singleShot(0, txtDiscount, [this] {
            if (txtDiscount->isEnabled() && txtDiscount->isVisible()) {
                txtDiscount->setFocus();
                txtDiscount->selectAll();
            }
        });
    };
    // Enter takes the percent or refuses it before the focus moves on.
    onEnter(txtDiscount, "txtDiscount_KeyPress", [this] {
        refreshTotals();
        if (m_entry->percentTaken() && grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    });
    m_entry->accountBox = [this] { return txtAcctNum->text(); };
    m_entry->focusAccountBox = [this] {
        if (txtAcctNum->isEnabled())
            txtAcctNum->setFocus();
    };

    connect(chkTypeA, &QCheckBox::toggled, this, [this] { handler("chkTypeA_Click", [&] { chkTypeA_Click(); }); });
    connect(cmdApplyA, &QPushButton::clicked, this, [this] { handler("cmdApplyA_Click", [&] { cmdApplyA_Click(); }); });
    connect(cmdHospNum, &QPushButton::clicked, this, [this] { handler("cmdHospNum_Click", [&] { cmdHospNum_Click(); }); });
    connect(cmdAcctNum, &QPushButton::clicked, this, [this] { handler("cmdAcctNum_Click", [&] { cmdAcctNum_Click(); }); });
    for (QLineEdit* box : {txtHospNum, txtAcctNum})
        platform::writeInCapitals(box);
    onEnter(txtHospNum, "txtHospNum_KeyPress", [this] { cmdHospNum_Click(); });
    onEnter(txtAcctNum, "txtAcctNum_KeyPress", [this] { cmdAcctNum_Click(); });
    // A retyped account is charged only after it is chosen and checked again.
    connect(txtAcctNum, &QLineEdit::textEdited, this, [this] {
        m_entry->accountRetyped();
        lblAccount[0]->setText(m_entry->header.accountName);
        lblAccount[1]->setText(m_entry->header.dateEmployed);
    });
    for (QWidget* w : {static_cast<QWidget*>(cmdHospNum), static_cast<QWidget*>(cmdAcctNum)})
        w->installEventFilter(this);

    handler("Form_Load", [&] { Form_Load(); });
}

frmEmployee::~frmEmployee() = default;

QWidget* frmEmployee::patientBox() const { return txtHospNum; }

void frmEmployee::Form_Load()
{
    loadLower();
    for (QWidget* w : {static_cast<QWidget*>(chkTypeA), TypeA})
        w->move(w->x(), twipsToPixels(mdlMain::ClientName == "JEM_old" ? 6485 : 5810));
    InitDiscountsList();
    if (mdlMain::ClientName == "GERLU")
        chkTypeA->setText("Discount");
    txtAcctNum->setEnabled(false);
    cmdAcctNum->setEnabled(false);
    txtDiscount->setEnabled(false);
}

void frmEmployee::InitDiscountsList()
{
    m_entry->InitDiscountsList();
    cmbA->clear();
    for (const posting::TypeAEntry& e : m_entry->DiscountList)
        cmbA->addItem(e.DiscountRate, e.ID);
    cmbA->setCurrentIndex(cmbA->findData(0));
    // The open list is as wide as its longest entry, beside the scroll bar, never narrower
    // than designed.
    QAbstractItemView* list = cmbA->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < cmbA->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(cmbA->itemText(i)));
    const int margins = 2 * (list->frameWidth() + list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 4)
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(twipsToPixels(3600), widest + margins));
}

void frmEmployee::chkTypeA_Click()
{
    const bool ticked = chkTypeA->isChecked();
    TypeA->setEnabled(ticked);
    const bool wasApplied = m_entry->appliedTypeA().has_value();
    m_entry->setTypeA(ticked);
    if (ticked)
        return;
    cmbA->setCurrentIndex(cmbA->findData(0));
    if (wasApplied)
        refreshTotals();
}

void frmEmployee::cmdApplyA_Click()
{
    txtDiscount->setText(m_entry->applyTypeA(cmbA->currentData().toInt()));
    refreshTotals();
}

void frmEmployee::showHeader()
{
    const posting::EmployeeHeader& h = m_entry->header;
    showPatientTexts(h, txtHospNum, lblPatInfo);
    txtAcctNum->setText(h.accountCode);
    lblAccount[0]->setText(h.accountName);
    lblAccount[1]->setText(h.dateEmployed);
    lblAccount[2]->setText(h.chargeSlip);
    chkTypeA->setChecked(m_entry->typeATicked());
    if (!m_entry->employee()) {
        txtDiscount->clear();
        lblGross->clear();
        lblDiscount->clear();
    }
}

void frmEmployee::cmdHospNum_Click()
{
    using Choice = posting::EmployeeEntry::EmployeeChoice;
    switch (m_entry->chooseEmployee(txtHospNum->text())) {
    case Choice::Nothing:
        return;
    case Choice::Kept:
        showHeader();
        return;
    case Choice::NotFound:
        // Nothing is charged without a chosen employee.
        showHeader();
        grid->hideEditor();
        grid->flexMSEntry->setEnabled(false);
        if (txtHospNum->isEnabled())
            txtHospNum->setFocus();
        return;
    case Choice::Registered:
        showHeader();
        txtDiscount->clear();
        for (QWidget* w : {static_cast<QWidget*>(txtAcctNum), static_cast<QWidget*>(cmdAcctNum),
                           static_cast<QWidget*>(txtDiscount)})
            w->setEnabled(true);
        txtAcctNum->setFocus();
        return;
    case Choice::Master:
        showHeader();
        txtDiscount->clear();
        // The visit is opened by the save: the box stays closed while the window is open.
        txtHospNum->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(txtAcctNum), static_cast<QWidget*>(cmdAcctNum)})
            w->setEnabled(true);
        cmdAcctNum_Click();
        grid->flexMSEntry->setEnabled(true);
        txtDiscount->setEnabled(true);
        if (txtAcctNum->isEnabled())
            txtAcctNum->setFocus();
        return;
    }
}

void frmEmployee::cmdAcctNum_Click()
{
    using Choice = posting::EmployeeEntry::AccountChoice;
    const Choice outcome = m_entry->chooseAccount(txtAcctNum->text());
    if (outcome == Choice::Chosen)
        txtAcctNum->setText(m_entry->header.accountCode);
    lblAccount[0]->setText(m_entry->header.accountName);
    lblAccount[1]->setText(m_entry->header.dateEmployed);
    if (outcome == Choice::Cancelled) {
        txtAcctNum->setFocus();
        return;
    }
    // Lines may be entered; nothing is charged until a checked account is chosen.
    grid->flexMSEntry->setEnabled(true);
    if (outcome != Choice::Chosen)
        txtAcctNum->setFocus();
}

void frmEmployee::refreshTotals()
{
    const auto t = m_entry->totals(grid->TotalCharges(), txtDiscount->text());
    lblGross->setText(t.gross);
    lblDiscount->setText(t.discount);
    lblNet->setText(t.net);
}

bool frmEmployee::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDiscount && event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab take the percent or refuse it before the focus moves: a refused
        // percent keeps the box, wherever the focus was going and whether or not the focus
        // change would be told to the box.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            bool taken = true;
            handler("txtDiscount_KeyDown", [&] {
                refreshTotals();
                taken = m_entry->percentTaken();
            });
            if (!taken)
                return true;
        }
    }
    if (watched == txtDiscount && event->type() == QEvent::FocusOut) {
        handler("txtDiscount_LostFocus", [&] {
            refreshTotals();
            // Moving on to another control of this window takes the percent or refuses it; a
            // click on Save or Print leaves it to their own check, and one on Exit needs none.
            // A box or window that takes the focus for a moment (a list, a message) leaves it
            // alone.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* next = QApplication::focusWidget();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !next || next->window() != this)
                return;
            if (reason == Qt::MouseFocusReason && (next == cmdSave || next == cmdPrintSave || next == cmdClose))
                return;
            m_entry->percentTaken();
        });
    }
    // Moving into the header leaves the line being edited uncommitted.
    if (event->type() == QEvent::FocusIn && watched != txtTargetLocationID)
        grid->hideEditor();
    return ManualPostingWindow::eventFilter(watched, event);
}
