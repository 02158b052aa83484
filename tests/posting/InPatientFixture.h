#pragma once
// The in-patient posting's logic over the demo hospital, with the components connected and the
// grid's cells of the manual posting; helpers find, pick and enter lines as a clerk would.
#include "DemoHospital.h"
#include "components/Doctor.h"
#include "components/Patient.h"
#include "components/PickList.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "components/patientlist.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "posting/InPatientEntry.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include <QLineEdit>

namespace posting_test {
using Find = posting::InPatientEntry::Find;
using posting::InPatientEntry;

using testsupport::connected;

// Commits a code and then a quantity on the row of a posting's cells, as the grid's editor
// commits them.
inline bool commitLine(posting::ManualPostingEntry& entry, platform::FlexGrid& cells, int row, QString code,
                       const QString& quantity)
{
    cells.setRow(row);
    if (!entry.commitCode(row, code))
        return false;
    cells.setTextMatrix(row, 1, code);
    if (quantity.isEmpty())
        return true;
    const bool ok = entry.commitQuantity(row, quantity);
    if (ok)
        cells.setTextMatrix(row, 4, quantity);
    return ok;
}

// A desk over the demo hospital with the item and doctor components connected, and a posting's
// logic over the cells of a manual posting grid.
class ManualPosting : public testsupport::DeskFixture {
protected:
    void setUpPosting(posting::ManualPostingEntry& entry)
    {
        DeskFixture::SetUp();
        testsupport::openDemoDesk(conn());
        prompts->allowUnscriptedOk();
        cells.setRows(31);
        cells.setCols(9);
        cells.setFixedCols(1);
        cells.setRow(1);
        entry.hasLines = [this] {
            for (int r = 1; r < cells.Rows(); ++r)
                if (!cells.TextMatrix(r, 1).isEmpty())
                    return true;
            return false;
        };
        entry.clearLines = [this] {
            for (int r = 1; r < cells.Rows(); ++r)
                for (int c = 1; c < cells.Cols(); ++c)
                    cells.setTextMatrix(r, c, QString());
        };
    }

    platform::FlexGrid cells;
};

class InPatientPosting : public ManualPosting {
protected:
    void SetUp() override
    {
        setUpPosting(entry);
        mdlMain::PatientComponent = connected<Tobrin::Patient>();
        mdlMain::AdmissionListComponent = connected<Ostley::patientlist>();
        mdlMain::isSocializePricing = true;
        entry.start();
    }

    // Scripts the picker of that class to choose `code` (empty: the clerk closes it).
    void pickerChooses(const QString& className, const QString& code, QString* searched = nullptr)
    {
        platform::setModalHandler(className, [code, searched](QDialog& d) {
            auto& list = static_cast<components::PickList&>(d);
            if (searched)
                *searched = list.txtSearch->text();
            list.Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }
    void overStockAnswers(const QString& choice)
    {
        platform::setModalHandler("frmOverStock", [choice](QDialog& d) {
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
    // Finds the admission and expects it accepted.
    void accept(const QString& admission)
    {
        ASSERT_EQ(entry.find(admission), Find::Accepted) << prompts->texts().join(" | ").toStdString();
    }
    // Commits a code and then a quantity on the row.
    bool line(int row, QString code, const QString& quantity) { return enterLine(entry, cells, row, code, quantity); }
    // The same on any posting's cells, as the grid's editor commits them.
    static bool enterLine(posting::ManualPostingEntry& entry, platform::FlexGrid& cells, int row, QString code,
                          const QString& quantity)
    {
        return commitLine(entry, cells, row, std::move(code), quantity);
    }

    InPatientEntry entry{cells};
};

} // namespace posting_test
