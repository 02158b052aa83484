#pragma once
// The request forms' logic over the demo hospital with the components connected, its pending
// requests replaced by the ones each test files, and the grid's cells of a request form.
#include "DemoHospital.h"
#include "components/Doctor.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/PickList.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "reportengine/Report.h"
#include "requests/RequestEntry.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include "support/ProgramFolder.h"
#include "support/TableRows.h"
#include <QTemporaryDir>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

namespace requests_test {

using requests::RequestEntry;
using testsupport::connected;

class RequestForms : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::openDemoDesk(conn());
        prompts->allowUnscriptedOk();
        mdlMain::isSocializePricing = true;
        mdlMain::SeniorCitizenDiscountOption = 20;
        defaultInstance<frmShift>().setShift(2);
        exec("DELETE FROM tbPharmaCommunication");
        // Only what a test posts is looked at on the stock card.
        lastCardRow = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard").toLongLong();
        cells.setRows(2);
        cells.setCols(requests::kColumnCount);
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
    }
    void TearDown() override
    {
        reportengine::setPrintToFolder({});
        entry.reset();
        DeskFixture::TearDown();
    }

    // Files one pending line; its request number.
    QString request(const QString& id, const QString& station, const QString& item, double quantity,
                    const QString& remarks = {}, const QString& dosage = {}, const QString& nurse = "N201")
    {
        exec("INSERT INTO tbPharmaCommunication (IDNum, StationID, RevenueID, ItemID, Dosage, Quantity, Amount, Remarks, "
             "UserID, RequestDate) VALUES (?, ?, 'CS', ?, ?, ?, ?, ?, ?, ?)",
             {id, station, item, dosage, quantity, quantity * 10, remarks, nurse,
              db::toDbDateTime(clock.addSecs(-3600 + ++m_filed))});
        return conn().scalar("SELECT MAX(RequestNum) FROM tbPharmaCommunication").toString();
    }
    // Opens a form of that kind for the patient and station, as the main window does.
    RequestEntry& open(const requests::RequestFormKind& kind, const QString& id, const QString& station,
                       const QString& stationName = {})
    {
        entry = std::make_unique<RequestEntry>(kind, cells);
        entry->PatientID = id;
        entry->RequestedStationID = station;
        entry->StationName = stationName;
        entry->load();
        return *entry;
    }
    QStringList row(int r, std::initializer_list<int> cols) const
    {
        QStringList texts;
        for (int c : cols)
            texts << cells.TextMatrix(r, c);
        return texts;
    }
    void pickerChooses(const QString& code)
    {
        platform::setModalHandler("Marquel::frmListDrugs", [code](QDialog& d) {
            static_cast<components::PickList&>(d).Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }
    void overStockAnswers(const QString& choice, int* shown = nullptr)
    {
        platform::setModalHandler("frmOverStock", [choice, shown](QDialog& d) {
            if (shown)
                ++*shown;
            static_cast<frmOverStock&>(d).setChoice(choice);
            return 1;
        });
    }
    void overQtyAnswers(short choice, int* shown)
    {
        platform::setModalHandler("frmOverQty", [choice, shown](QDialog& d) {
            ++*shown;
            static_cast<frmOverQty&>(d).setChoice(choice);
            return 1;
        });
    }
    // A line committed as the grid's editor commits it: the cell takes the accepted text.
    bool commitQuantity(int r, const QString& text)
    {
        cells.setRow(r);
        const bool ok = entry->commitQuantity(r, text);
        if (ok)
            cells.setTextMatrix(r, requests::kIssued, text);
        return ok;
    }
    bool commitCode(int r, QString text)
    {
        cells.setRow(r);
        const bool ok = entry->commitCode(r, text);
        if (ok)
            cells.setTextMatrix(r, requests::kCode, text);
        return ok;
    }

    // The stock-card rows posted since the test began, for one patient.
    db::Recordset posted(const QString& id)
    {
        return conn().query("SELECT * FROM tbInvStockCard WHERE IdNum = ? AND StockCardID > ? ORDER BY StockCardID",
                            {id, lastCardRow});
    }

    platform::FlexGrid cells;
    std::unique_ptr<RequestEntry> entry;
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true}; // the desk's own report files
    qint64 lastCardRow = 0;

private:
    int m_filed = 0;
};

} // namespace requests_test
