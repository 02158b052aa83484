#pragma once
#include "components/Patient.h"
#include "mainwindow/frmPharma.h"
#include "platform/FlexGrid.h"
#include "shared/frmShift.h"
#include <QPushButton>
#include <QRadioButton>
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QAction>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <memory>

namespace testsupport {

// A signed-in desk with its patient component connected, and the main window once a test
// opens it.
class MainWindowFixture : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        mdlMain::PatientComponent = std::make_shared<Tobrin::Patient>();
        QString cs = conn().connectionString();
        mdlMain::PatientComponent->InitConnection(cs);
        // The first activation asks for the shift: the first one is on duty.
        platform::setModalHandler("frmShift", [this](QDialog& d) {
            auto& dialog = static_cast<frmShift&>(d);
            ++shiftDialogs;
            QRadioButton* const options[] = {dialog.optFirst, dialog.optSecond, dialog.optThird};
            options[shiftToChoose - 1]->setChecked(true);
            dialog.cmdOK->click();
            return dialog.result();
        });
    }
    void TearDown() override
    {
        window.reset();
        DeskFixture::TearDown();
    }

    // Creates and loads the main window, then activates it once as showing it would.
    frmPharma& open()
    {
        window = std::make_unique<frmPharma>();
        window->Load();
        window->Form_Activate();
        return *window;
    }

    // One employee's row of rights; every right as given.
    void rights(const QString& employee, bool all, std::initializer_list<const char*> columns = {})
    {
        exec("INSERT INTO tbDalvoUserSettings (EmployeeID) VALUES (?)", {employee});
        for (const char* column :
             {"CanProcessRequest", "CanAutoDispense", "CanEmployeeMeds", "CanManualPosting", "CanPost", "CanAdjust", "CanList",
              "CanDrugsInquiry", "CanOxygenEntry", "CanAssess", "CanProcessAssessment", "CanViewReport"})
            exec(QString("UPDATE tbDalvoUserSettings SET %1 = ? WHERE EmployeeID = ?").arg(column), {all ? 1 : 0, employee});
        for (const char* column : columns)
            exec(QString("UPDATE tbDalvoUserSettings SET %1 = ? WHERE EmployeeID = ?").arg(column), {1, employee});
    }

    // Chooses a tree node the way a click does: it becomes the selected node, then the click runs.
    void click(const QString& key)
    {
        for (int i = 1; i <= window->NodeCount(); ++i) {
            QTreeWidgetItem* node = window->Node(i);
            if (frmPharma::nodeKey(node) == key) {
                {
                    const QSignalBlocker pressed(window->treCategory);
                    window->treCategory->setCurrentItem(node);
                }
                window->treCategory_NodeClick(node);
                return;
            }
        }
        ADD_FAILURE() << "no node " << key.toStdString();
    }

    QStringList column(int c) const
    {
        QStringList cells;
        for (int r = 1; r < window->flexMSHList->Rows(); ++r)
            cells << window->flexMSHList->TextMatrix(r, c);
        return cells;
    }
    QStringList headings() const
    {
        QStringList cells;
        for (int c = 0; c < window->flexMSHList->Cols(); ++c)
            cells << window->flexMSHList->TextMatrix(0, c);
        return cells;
    }
    bool on(const QString& menu) const { return frmPharma::commandOn(window->menuItem(menu)); }
    bool buttonOn(int position) const { return frmPharma::commandOn(window->Button(position)); }
    bool shown(const QString& menu) const { return window->menuItem(menu)->isVisible(); }

    std::unique_ptr<frmPharma> window;
    int shiftToChoose = 1;
    int shiftDialogs = 0;
};

// The demo hospital's desk signed in as its clerk, the oxygen desk connected: the work windows
// open on it as the clerk opens them.
class WorkWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        openDemoDesk(conn());
        mdlMain::CurrentUserID = "1001";
        connectOxygenDesk();
    }
    void TearDown() override
    {
        platform::clearModalHandlers();
        MainWindowFixture::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

} // namespace testsupport
