/*
 * Lists the discharge notices, marks each as cleared or open and hands one chosen admission back
 * to the caller. Show loads the list and waits in the modal display; afterwards IDNum() and
 * Valid() give the result. Loading and closing both empty that result, and cmdSelect_Click fills
 * it after checking for pending requests. Form_Load stops both notice timers, while Show itself
 * restarts just the one for notices.
 */
#include "mainwindow/frmDischargeNotice.h"
#include "app/Globals.h"
#include "mainwindow/DischargeNotices.h"
#include "mainwindow/NoticeTimers.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/ShownFailure.h"
#include "mainwindow/TitleBand.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include "shared/mdlMain.h"
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>

using platform::twipsRect;

frmDischargeNotice& frmDischargeNotice::defaultInstance() { return ::defaultInstance<frmDischargeNotice>(); }

// Builds the controls without data: the columns, the rows and the two legend pictures are put in
// by Form_Load.
frmDischargeNotice::frmDischargeNotice(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmDischargeNotice");
    setWindowTitle("Discharge Notice");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(platform::twipsToPixels(10410), platform::twipsToPixels(4620));

    picTitle = new TitleBand("Discharge Notice", pharmaimages::treeImage("Patient"), this);
    picTitle->setGeometry(twipsRect(0, 0, 10410, 600));
    auto* frame = new QGroupBox(this);
    frame->setGeometry(twipsRect(120, 660, 10170, 3120));
    lvwRequest = new QTreeWidget(frame);
    lvwRequest->setObjectName("lvwRequest");
    lvwRequest->setGeometry(twipsRect(90, 150, 9990, 2880));
    lvwRequest->setRootIsDecorated(false);
    // All rows are one line high, so the tree need not measure each of them.
    lvwRequest->setUniformRowHeights(true);
    lvwRequest->setAllColumnsShowFocus(true);
    lvwRequest->header()->setStretchLastSection(false);
    // A double click takes the same path as Select, including the check for pending requests.
    connect(lvwRequest, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });

    auto* legend = new QLabel("Legend:", this);
    legend->setGeometry(twipsRect(120, 3930, 720, 285));
    imgClear = new QLabel(this);
    imgClear->setObjectName("imgClear");
    imgClear->setGeometry(twipsRect(840, 3945, 240, 240));
    (new QLabel("Cleared", this))->setGeometry(twipsRect(1140, 3930, 900, 285));
    imgOpen = new QLabel(this);
    imgOpen->setObjectName("imgOpen");
    imgOpen->setGeometry(twipsRect(2100, 3945, 240, 240));
    (new QLabel("Not Cleared", this))->setGeometry(twipsRect(2400, 3930, 1200, 285));

    cmdSelect = platform::placedButton(this, "cmdSelect", "&Select", twipsRect(6600, 3870, 1155, 420));
    cmdPrint = platform::placedButton(this, "cmdPrint", "&Print", twipsRect(7815, 3870, 1155, 420));
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twipsRect(9030, 3870, 1155, 420));
    connect(cmdSelect, &QPushButton::clicked, this, &frmDischargeNotice::cmdSelect_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDischargeNotice::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDischargeNotice::cmdClose_Click);
}

void frmDischargeNotice::Show()
{
    // The load comes first, so the list is filled and the timers are stopped before the window
    // appears.
    Form_Load();
    platform::centreOnScreen(*this);
    platform::showModal(*this);
    // Unload: the main window watches the notices again.
    notices::switchNoticeTimer(true);
}

void frmDischargeNotice::Form_Load()
{
    shownFailure("frmDischargeNotice", "Form_Load", [&](platform::Line& line) {
        line = 100;
        notices::switchMerlinTimer(false);
        notices::switchNoticeTimer(false);
        // The result is emptied before the query, so a failed load cannot leave the choice of an
        // earlier showing to be read.
        m_idNum.clear();
        m_valid = false;
        WaitPointer wait;
        line = 102;
        const db::Recordset rows = notices::LoadDischargeNotice();
        line = 104;
        lvwRequest->clear();
        lvwRequest->setColumnCount(5);
        lvwRequest->setHeaderLabels({"Patient", "Room", "Adm. #", "Billing Date", "Notice Time"});
        lvwRequest->setColumnWidth(0, platform::twipsToPixels(3000));
        for (int c = 1; c <= 3; ++c)
            lvwRequest->setColumnWidth(c, platform::twipsToPixels(1440));
        lvwRequest->setColumnWidth(4, platform::twipsToPixels(2100));
        for (int r = 0; r < rows.recordCount(); ++r) {
            // Turns a null field into an empty text, so a missing value leaves its cell blank.
            const auto text = [&](const char* field) { return rows.at(r, field).isNull() ? QString() : rows.at(r, field).toString(); };
            // The admission number must stay in column 2, since cmdSelect_Click reads it back from
            // there.
            auto* item = new QTreeWidgetItem(lvwRequest, {text("PatientName"), text("RoomID"), text("IDNum"),
                                                          text("DischargeNurse"), notices::generalDate(rows.at(r, "NoticeDate"))});
            // A notice without a clear date is open; any date makes it cleared. The same word
            // picks the row's picture and is kept with the row.
            const QString status = rows.at(r, "ClearDate").isNull() ? QStringLiteral("open") : QStringLiteral("clear");
            item->setIcon(0, noticeStatusImage(status));
            item->setData(0, Qt::UserRole, status);
        }
        line = 106;
        // The legend draws on the same pictures as the rows, so the two cannot drift apart.
        imgClear->setPixmap(noticeStatusImage("clear").pixmap(16, 16));
        imgOpen->setPixmap(noticeStatusImage("open").pixmap(16, 16));
    });
}

void frmDischargeNotice::cmdSelect_Click()
{
    shownFailure("frmDischargeNotice", "cmdSelect_Click", [&](platform::Line& line) {
        line = 100;
        QTreeWidgetItem* item = lvwRequest->currentItem();
        // A tree can keep a current item that is no longer selected, so both are tested; a click
        // on Select with nothing highlighted does nothing.
        if (!item || !item->isSelected())
            return;
        // The number is kept even when the check below refuses the patient; in that case Valid()
        // stays false and the window stays open for another choice.
        m_idNum = item->text(2);
        line = 102;
        if (notices::CheckWithPending(m_idNum)) {
            platform::msgBox("Sorry, but you cannot clear patient with pending requests.\nPlease process the request/s first.",
                             platform::BoxIcon::Information, platform::BoxButtons::Ok, "With Pending");
            m_valid = false;
            return;
        }
        // Set before accept(), because the caller reads it as soon as the modal display ends.
        m_valid = true;
        accept();
    });
}

void frmDischargeNotice::cmdPrint_Click()
{
    shownFailure("frmDischargeNotice", "cmdPrint_Click", [&](platform::Line& line) {
        line = 100;
        frmView& view = frmView::defaultInstance();
        // The report's date comes from the server, so a wrong clock on the workstation does not
        // change it. The view's fields are set before Show.
        view.ReportDate = mdlMain::ServerNow().toString("MM/dd/yyyy");
        view.WhatReport = 18;
        line = 102;
        view.Show();
    });
}

void frmDischargeNotice::cmdClose_Click()
{
    m_idNum.clear();
    m_valid = false;
    // The base class must be named here: reject() is overridden to call this method, so a plain
    // reject() would call back and forth without end.
    QDialog::reject();
}

// Esc and the window's close box close it as Close does.
void frmDischargeNotice::reject() { cmdClose_Click(); }
