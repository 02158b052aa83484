/*
 * Takes one item and a pair of dates and passes them to the shared report window as report 39. A
 * typed code is searched through the shared drug component, and the item picker serves as the
 * second try. showNoDrug sets the state before a find and after a failed one, and a find that
 * succeeds fills the labels and turns Generate on. The constructor already needs the database,
 * because the dates come from the server's clock.
 */
#include "lists/frmPostedDrugs.h"
#include "app/Globals.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "db/Connection.h"
#include "lists/StockCardMonitor.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/DateBox.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/Numbers.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using platform::twipsRect;
using platform::twipsToPixels;

frmPostedDrugs::frmPostedDrugs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmPostedDrugs");
    setWindowTitle("Supply Consumption Report");
    setFont(QFont("Segoe UI", 9));
    auto* item = new QGroupBox("Enter Drug Name or Drug Code", this);
    item->setGeometry(twipsRect(120, 120, 6300, 1700));
    txtFind = new QLineEdit(item);
    txtFind->setObjectName("txtFind");
    platform::limitCharacters(txtFind, 10, platform::LetterCase::Upper);
    txtFind->setGeometry(twipsRect(1500, 300, 1800, 330));
    cmdFind = platform::placedButton(item, "cmdFind", "...", twipsRect(3330, 300, 375, 330));
    // Index 2 has neither caption nor label: the loop skips it and its pointer stays null, so code
    // that walks lblDrugName must skip it too. The three rows land at 700, 1020 and 1340 twips.
    const char* captions[] = {"Item Name:", "Description:", nullptr, "On Hand:"};
    int top = 700;
    for (int i : {0, 1, 3}) {
        lblDrugName[i] = new QLabel(item);
        lblDrugName[i]->setObjectName(QString("lblDrugName(%1)").arg(i));
        lblDrugName[i]->setGeometry(twipsRect(1500, top, 4600, 300));
        platform::placedCaption(item, captions[i], twipsRect(120, top, 1350, 300));
        top += 320;
    }
    lblDrugName[3]->setFont(QFont("Segoe UI", 9, QFont::Bold));
    auto* dates = new QGroupBox("Cut-off dates", this);
    dates->setGeometry(twipsRect(120, 1900, 6300, 750));
    dpStart = new platform::DateBox(dates);
    dpStart->setObjectName("dpStart");
    dpEnd = new platform::DateBox(dates);
    dpEnd->setObjectName("dpEnd");
    platform::placedCaption(dates, "&Start", twipsRect(120, 300, 600, 330), dpStart);
    dpStart->setGeometry(twipsRect(720, 300, 1800, 330));
    platform::placedCaption(dates, "&End", twipsRect(3000, 300, 600, 330), dpEnd);
    dpEnd->setGeometry(twipsRect(3600, 300, 1800, 330));
    cmdGenerate = platform::placedButton(this, "cmdGenerate", "&Generate Report", twipsRect(2600, 2750, 2000, 420));
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twipsRect(4700, 2750, 1700, 420));
    setFixedSize(twipsToPixels(6550), twipsToPixels(3300));

    // Form_Load: Generate waits for an item; both dates the server's today and never later
    // (without the server the window does not open).
    showNoDrug();
    // Read once, so both boxes get the same day even if midnight passes in between, and the server
    // is asked a single time.
    const QDate today = mdlMain::conn().serverNow().date();
    for (QDateEdit* d : {dpStart, dpEnd}) {
        d->setDate(today);
        d->setMaximumDate(today);
    }
    // Gives a handler the routine name under which the guard runs it. The find button and Enter in
    // the box share one handler and differ in that name alone.
    const auto guarded = [this](const char* routine, void (frmPostedDrugs::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard("frmPostedDrugs", routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", &frmPostedDrugs::cmdFind_Click));
    connect(txtFind, &QLineEdit::returnPressed, this, guarded("txtFind_KeyPress", &frmPostedDrugs::cmdFind_Click));
    connect(cmdGenerate, &QPushButton::clicked, this, guarded("cmdGenerate_Click", &frmPostedDrugs::cmdGenerate_Click));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPostedDrugs::cmdFind_Click()
{
    // A reference to the shared component's own record, so the labels filled below show what the
    // latest SearchDrug left in it.
    Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    QString code = txtFind->text().trimmed();
    // A find that fails, at the server too, shows nothing of the drug before and Generate waits
    // for a drug found: the report is of the code in the box.
    showNoDrug();
    bool found = drug.SearchDrug(code, mdlMain::RuzoderoduLocationID);
    if (!found) {
        // An unknown regional number is refused at once, without the picker. Other text that is
        // not found opens the picker with that text as the search.
        if (numbers::isRegionalNumber(code)) {
            code.clear();
        } else {
            QString location = mdlMain::RuzoderoduLocationID;
            // The picker yields a code only, so a second search is needed to load the record the
            // labels read. An empty answer skips that search and ends in the message below.
            code = mdlMain::ItemListComponent->ShowList(txtFind->text().trimmed(), location).trimmed();
            // A chosen code that the search still does not find is refused like a typed one.
            found = !code.isEmpty() && drug.SearchDrug(code, mdlMain::RuzoderoduLocationID);
            if (!found)
                code.clear();
        }
    }
    // An empty code is the common sign of failure: an unknown regional number, a picker left
    // without a choice, or a chosen code the search does not find. The typed text stays in the box
    // for correction.
    if (code.isEmpty()) {
        platform::msgBox("Drug code not found!", platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, "MESSAGE");
        txtFind->setFocus();
        return;
    }
    // The box takes the code from the record in place of what was typed, because cmdGenerate_Click
    // reads the item from the box. Text that led through the picker is thereby replaced by the
    // chosen item's code.
    txtFind->setText(drug.DrugCode);
    lblDrugName[0]->setText(drug.DrugName);
    lblDrugName[1]->setText(drug.Description);
    lblDrugName[3]->setText(numbers::plain(drug.Invent.StockOnHand));
    // Enabled first, as Qt gives no focus to a disabled button; Enter can then start the report
    // straight away.
    cmdGenerate->setEnabled(true);
    cmdGenerate->setFocus();
}

// Run in the constructor and at the start of each find, so no figures of an earlier item remain if
// the search throws. Label 2 is left out because it does not exist.
void frmPostedDrugs::showNoDrug()
{
    for (int i : {0, 1})
        lblDrugName[i]->clear();
    lblDrugName[3]->setText("0");
    cmdGenerate->setEnabled(false);
}

// The report window is shared, so all four values are written before it is shown. The dates go
// over as text made by lists::mdy.
void frmPostedDrugs::cmdGenerate_Click()
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 39;
    view.DrugCode = txtFind->text().trimmed();
    view.StartDate = lists::mdy(dpStart->date());
    view.EndDate = lists::mdy(dpEnd->date());
    view.Show();
}
