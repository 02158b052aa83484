// The pickers' dates and figures as the desk's lists show them: dates as mm/dd/yyyy, amounts
// with their two decimals, quantities and amounts right-aligned.
#include "components/OPDListPrevious.h"
#include "components/clsIssuedMedicines.h"
#include "components/patientlist.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"
#include <QTableView>
#include <functional>
#include <memory>

namespace {

// One patient with a visit, an admission and two issues gives every picker something to show. The
// test reads row 0 only, so these rows must stay the first that each picker lists.
class PickListFiguresTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        using testsupport::insertRow;
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000454"}, {"LastName", "NAVARRO"}, {"FirstName", "ELENA"}});
        insertRow(conn(), "PATIENT_DATA.tbOutPatient",
                  {{"IDNum", "454B"}, {"HospNum", "000454"}, {"AdmDate", "2026-12-14 06:01:22"}});
        // No discharge date is given, so the admission counts as a current one, which is what the
        // admissions picker is opened for below.
        insertRow(conn(), "PATIENT_DATA.tbPatient",
                  {{"IDNum", "26001204"}, {"HospNum", "000454"}, {"AdmDate", "2026-12-12 18:15:00"}});
        // Two cards of one item on one slip, which the picker of issued items adds up in a single
        // row: 100 + 68 = 168 and 20.00 + 12.40 = 32.40.
        for (const double quantity : {100.0, 68.0})
            insertRow(conn(), "tbInvStockCard",
                      {{"IdNum", "26001204"}, {"ItemID", "100101"}, {"TransDate", "2026-12-13 08:00:00"},
                       {"RefNum", "108"}, {"Quantity", quantity}, {"Amount", quantity == 100 ? 20.0 : 12.4},
                       {"SummaryCode", "CS"}, {"LocationID", "21"}});
    }
};

TEST_F(PickListFiguresTest, DatesAndFiguresAsTheListsShowThem)
{
    auto& c = conn();
    // Each case names a picker, the heading to look under, the text expected there and whether it
    // stands at the right. Opening is left to a function, so every case gets a new picker.
    const struct {
        const char* picker;
        std::function<std::unique_ptr<components::PickList>()> open;
        QString column;
        QString shown;
        bool right;
    } cases[] = {
        {"visits", [&] { return std::make_unique<Drummage::frmOPDListPrevious>(c); }, "Registered",
         "12/14/2026 06:01", false},
        {"admissions", [&] { return std::make_unique<Ostley::frmPatientList>(c, true); }, "Admitted",
         "12/12/2026 18:15", false},
        {"issued items", [&] { return std::make_unique<Pellory::frmIssuedMedicines>(c, "26001204", "", "NAVARRO"); },
         "Qty. Issued", "168", true},
        {"issued items", [&] { return std::make_unique<Pellory::frmIssuedMedicines>(c, "26001204", "", "NAVARRO"); },
         "Amount", "32.40", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((QString(k.picker) + " " + k.column).toStdString());
        const std::unique_ptr<components::PickList> list = k.open();
        ASSERT_TRUE(list->Search(""));
        const QAbstractItemModel& rows = *list->grdItems->model();
        // Stays -1 if no heading matches, and the ASSERT below then ends the test before the
        // column is read.
        int col = -1;
        for (int i = 0; i < rows.columnCount(); ++i)
            if (rows.headerData(i, Qt::Horizontal).toString() == k.column)
                col = i;
        ASSERT_GE(col, 0);
        EXPECT_EQ(rows.data(rows.index(0, col)).toString().toStdString(), k.shown.toStdString());
        const auto alignment = rows.data(rows.index(0, col), Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Compared both ways: figures must be right-aligned and dates must not be. The mask leaves
        // the vertical flags out.
        EXPECT_EQ(bool(alignment & Qt::AlignRight), k.right);
    }
}

} // namespace
