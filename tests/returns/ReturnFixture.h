/*
 * Runs the return entry without its window: a plain grid stands in for the form, and scripted
 * handlers answer the dialogs. SetUp fills the demo database and connects the components into the
 * mdlMain globals before use() builds the first entry. Each call of use() replaces the entry and
 * blanks the shared grid, while the database, the counters and the scripted dialogs carry over
 * within a test. The helpers then follow the clerk's order: find a patient, set the slip, look up
 * the code, commit the quantity.
 */
#pragma once
// Returns over the demo hospital: the components connected, the return grid's cells and a
// ReturnEntry per twin and mode; helpers find patients and enter lines as a clerk would.
#include "DemoHospital.h"
#include "components/Doctor.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/PickList.h"
#include "components/clsChargeSlip.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsIssuedMedicines.h"
#include "components/clsListDrugs.h"
#include "components/patientlist.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "reportengine/Report.h"
#include "returns/ReturnEntry.h"
#include "shared/DefaultInstance.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "support/DeskFixture.h"
#include "support/ProgramFolder.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace returns_test {
using returns::ReturnEntry;
using returns::Twin;
using Find = ReturnEntry::Find;
using Saved = ReturnEntry::Saved;
using testsupport::connected;

class Returns : public testsupport::DeskFixture {
public:
    // Cases arrange their data through the fixture they are handed.
    using DeskFixture::clock;
    using DeskFixture::conn;
    using DeskFixture::exec;

    void SetUp() override
    {
        // Has to come first: the lines below already need the base's connection and its prompts.
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        prompts->allowUnscriptedOk();
        using namespace mdlMain;
        PatientComponent = connected<Tobrin::Patient>();
        OutPatientComponent = connected<Yarrick::OPDPatient>();
        DrugComponent = connected<Selvak::clsDrug>();
        ItemListComponent = connected<Marquel::clsListDrugs>();
        AdmissionListComponent = connected<Ostley::patientlist>();
        PreviousVisitListComponent = connected<Drummage::OPDListPrevious>();
        DoctorComponent = connected<Castrel::Doctor>();
        DoctorListComponent = connected<Nimbrow::clsDoctorList>();
        ChargeSlipListComponent = connected<Ganwick::clsChargeSlip>();
        IssuedItemsComponent = connected<Pellory::clsIssuedMedicines>();
        ClientName = "DEMO";
        // Both locations are set to 21, the location the tests expect in the saved rows and whose
        // stock on hand they compare.
        RuzoderoduLocationID = "21";
        StockLocationID = "21";
        // The saved rows are expected to carry this shift in their Shift column.
        defaultInstance<frmShift>().setShift(2);
        reportengine::setPrintToFolder(printed.path());
        // The list of jobs is global, so prints from an earlier test would otherwise be counted in
        // this one.
        reportengine::clearPrintJobs();
        use(Twin::InPatient, 1);
    }
    void TearDown() override
    {
        // Set back while the temporary folder still exists, as the folder goes away with the
        // fixture.
        reportengine::setPrintToFolder({});
        // The entry is released before the base tears down what it works on.
        entry.reset();
        DeskFixture::TearDown();
    }

    // A fresh entry of that twin and mode over empty cells.
    void use(Twin twin, int mode)
    {
        // Row 0 is the heading, which leaves 30 lines to enter. The loops here start at 1 and
        // never touch it.
        cells.setRows(31);
        cells.setCols(12);
        cells.setFixedCols(0);
        for (int r = 1; r < cells.Rows(); ++r)
            for (int c = 0; c < cells.Cols(); ++c)
                cells.setTextMatrix(r, c, QString());
        entry = std::make_unique<ReturnEntry>(twin, mode, cells);
        // A line counts once its code is filled in; a slip number alone does not make one.
        entry->hasLines = [this] {
            for (int r = 1; r < cells.Rows(); ++r)
                if (!cells.TextMatrix(r, returns::kCode).isEmpty())
                    return true;
            return false;
        };
        entry->clearAll = [this] {
            ++cleared;
            for (int r = 1; r < cells.Rows(); ++r)
                for (int c = 0; c < cells.Cols(); ++c)
                    cells.setTextMatrix(r, c, QString());
        };
        // Clearing the lines does the same as clearing everything here, and either call adds to
        // cleared.
        entry->clearLines = entry->clearAll;
    }

    // Scripts the picker of that class to choose `code` (empty: the clerk closes it).
    void pickerChooses(const QString& className, const QString& code, int* shown = nullptr)
    {
        // The handler keeps the pointer, so the counter must live until the handler is replaced or
        // cleared.
        platform::setModalHandler(className, [code, shown](QDialog& d) {
            if (shown)
                ++*shown;
            // Valid only for dialogs built on PickList, so className must name one of those.
            static_cast<components::PickList&>(d).Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }
    void approverSigns(const QString& user, const QString& password)
    {
        // Fills in the real dialog and presses its own button, so the user and password are
        // checked by the dialog and a wrong pair is not approved.
        platform::setModalHandler("frmDeletePassword", [=](QDialog& d) {
            auto& dlg = static_cast<frmDeletePassword&>(d);
            dlg.txtUserID->setText(user);
            dlg.txtPassword->setText(password);
            dlg.cmdEnter->click();
            return dlg.result();
        });
    }
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    void accept(const QString& id)
    {
        ASSERT_EQ(entry->find(id), Find::Accepted) << prompts->texts().join(" | ").toStdString();
    }
    // A line as the clerk enters it: the slip, the code (typed), then the quantity when given.
    bool line(int row, const QString& slip, QString code, const QString& quantity = {})
    {
        cells.setTextMatrix(row, returns::kSlip, slip);
        if (!entry->lookupCode(row, code))
            return false;
        // Writes the code as the look-up left it, which may be an item picked from the list and
        // not the one passed in.
        cells.setTextMatrix(row, returns::kCode, code);
        if (quantity.isEmpty())
            return true;
        if (!entry->commitQuantity(row, quantity))
            return false;
        cells.setTextMatrix(row, returns::kQuantity, quantity);
        return true;
    }
    db::Recordset memoRows(const QString& number)
    {
        // Ordered by StockCardID, so the rows of one memo always come back in the same order.
        return conn().query("SELECT * FROM tbInvStockCard WHERE CreditMemoNum = ? ORDER BY StockCardID", { number });
    }
    // Each expected column of the row: numbers compared as numbers, anything else as text.
    static void expectRow(
        const db::Recordset& rows, int row, const std::vector<std::pair<const char*, QVariant>>& expected)
    {
        // The type of the expected value decides the comparison: 2.0 matches a stored 2 or 2.00,
        // while "000451" is compared as text and keeps its zeros.
        for (const auto& [column, value] : expected) {
            SCOPED_TRACE(column);
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                EXPECT_DOUBLE_EQ(rows.at(row, column).toDouble(), value.toDouble());
            else
                EXPECT_EQ(rows.at(row, column).toString(), value.toString());
        }
    }
    // Reads the number the next memo would try first, without taking it.
    QString memoCounter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentCreditMemo(); }

    // The entry is built over this grid, so the grid is declared first and outlives it.
    platform::FlexGrid cells;
    std::unique_ptr<ReturnEntry> entry;
    // Counts the clearings of all entries in a test. use() does not set it back, so a test that
    // compares several saves has to do so itself.
    int cleared = 0;
    QTemporaryDir printed;
    testsupport::ProgramFolder program { true }; // the desk's own report files
};

} // namespace returns_test
