// The quantity cells of the in-patient, out-patient and employee postings take a figure as every
// number box does: a comma typed from paper ("1,5", "1,500") refuses the typing whole in words,
// and the figure before it stands, on a new line and over a quantity already taken.
#include "Driving.h"
#include "EmployeeFixture.h"
#include "posting/frmEmployee.h"
#include "posting/frmEntry.h"
#include "posting/frmEntryOP.h"
#include "support/CommasInAFigure.h"
#include <QLineEdit>
#include <functional>
#include <memory>

namespace {
using namespace posting_test;

constexpr int kCode = 1, kQuantity = 4;

class FigureCells : public EmployeePosting {
protected:
    void SetUp() override
    {
        EmployeePosting::SetUp();
        mdlMain::PatientComponent = testsupport::connected<Tobrin::Patient>();
        mdlMain::AdmissionListComponent = testsupport::connected<Ostley::patientlist>();
    }
    // The lines saved since `since`, as "item x quantity".
    QString posted(const QVariant& since)
    {
        QStringList out;
        const db::Recordset rows
            = conn().query("SELECT ItemID, Quantity FROM tbInvStockCard WHERE StockCardID > ? ORDER BY StockCardID", {since});
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.at(r, "ItemID").toString() + " x" + QString::number(rows.at(r, "Quantity").toDouble());
        return out.join(", ");
    }
    static void enterIn(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
        drive::key(Qt::Key_Return);
    }
};

// Line 1's code, then "1,5" and "1,500" into its empty quantity, 3 and Enter, and the comma again
// over the 3 taken; Alt+S saves 100101 x 3, never 15 or 1500.
TEST_F(FigureCells, ACommaInAQuantityCellIsRefusedInWordsAndTheFigureBeforeItStands)
{
    // Each window opened and its patient chosen, the grid open for entry.
    const struct {
        const char* name;
        std::function<std::unique_ptr<ManualPostingWindow>()> open;
    } windows[] = {
        {"in-patient",
         [] {
             auto w = std::make_unique<frmEntry>();
             if (drive::showActive(*w))
                 enterIn(w->txtFind, "26001201");
             return w;
         }},
        {"out-patient",
         [] {
             auto w = std::make_unique<frmEntryOP>();
             if (drive::showActive(*w)) {
                 enterIn(w->txtHospNum, "454B");
                 drive::key(Qt::Key_Return); // the account as it stands
             }
             return w;
         }},
        {"employee",
         [] {
             auto w = std::make_unique<frmEmployee>();
             if (drive::showActive(*w)) {
                 enterIn(w->txtHospNum, "454B");
                 drive::type("E001");
                 drive::key(Qt::Key_Return);
             }
             return w;
         }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        const QVariant since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
        const std::unique_ptr<ManualPostingWindow> w = window.open();
        platform::FlexGrid& g = *w->grid->flexMSEntry;
        QLineEdit& editor = *w->grid->txtEntry;
        ASSERT_TRUE(g.isEnabled()) << prompts->texts().join(" | ").toStdString();
        g.setFocus();
        g.setCurrentCell(1, kCode);
        if (drive::focus() != &editor)
            w->grid->flexMSEntry_Click();
        ASSERT_EQ(drive::focus(), &editor);
        drive::type("100101");
        drive::key(Qt::Key_Return);
        ASSERT_EQ(g.Col(), kQuantity) << prompts->texts().join(" | ").toStdString();
        testsupport::expectCommasRefused(editor, "quantity", *prompts);
        drive::type("3");
        drive::key(Qt::Key_Return);
        ASSERT_EQ(g.TextMatrix(1, kQuantity), "3") << prompts->texts().join(" | ").toStdString();
        g.setCurrentCell(1, kQuantity);
        ASSERT_EQ(drive::focus(), &editor);
        ASSERT_EQ(editor.text(), "3");
        testsupport::expectCommasRefused(editor, "quantity", *prompts);
        drive::key(Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, kQuantity), "3");
        prompts->shown.clear();
        drive::key(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(posted(since), "100101 x3") << prompts->texts().join(" | ").toStdString();
    }
    EXPECT_EQ(programEnds, 0);
}

} // namespace
