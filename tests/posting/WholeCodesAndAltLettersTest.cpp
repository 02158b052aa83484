// The clerk's keys on the in-patient posting window: a code typed whole into the item search is
// that item, whatever other codes begin with it, and an Alt-letter never types, whether its button
// is greyed or it has none.
#include "Driving.h"
#include "OutPatientFixture.h"
#include "posting/frmEntry.h"
#include "support/ItemBuilders.h"
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
using posting_test::OutPatientPosting;

constexpr int kCode = 1, kQuantity = 4;

class ClerksKeys : public OutPatientPosting {
protected:
    void SetUp() override
    {
        OutPatientPosting::SetUp();
        mdlMain::PatientComponent = testsupport::connected<Tobrin::Patient>();
        mdlMain::AdmissionListComponent = testsupport::connected<Ostley::patientlist>();
        since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
    }
    // The lines saved since the test began, as "admission:item x quantity".
    QString posted()
    {
        QStringList out;
        const db::Recordset rows = conn().query(
            "SELECT IdNum, ItemID, Quantity FROM tbInvStockCard WHERE StockCardID > ? ORDER BY StockCardID", {since});
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.at(r, "IdNum").toString() + ":" + rows.at(r, "ItemID").toString() + " x"
                    + QString::number(rows.at(r, "Quantity").toDouble());
        return out.join(", ");
    }
    static void alt(Qt::Key letter) { drive::key(letter, Qt::AltModifier); }
    QVariant since;
};

// 1001011 stands beside 100101 and comes first by name. Enter on the empty Code cell opens the
// item search; there the clerk types 100101, Enter, 3, Enter, then Alt+S: the code typed whole is
// taken at its Enter, and 3 is its quantity. The keys meant for the window reach the search only
// while it is still open.
TEST_F(ClerksKeys, ACodeTypedWholeIntoTheItemSearchIsThatItem)
{
    mdlMain::ItemListComponent = testsupport::connected<Marquel::clsListDrugs>();
    testsupport::addItem(conn(), "1001011", "ABDOMINAL BINDER", "21", 50, 120);
    const struct {
        const char* road;
        QString typed;
        QString item;
    } roads[] = {
        {"the code whole", "100101", "100101"},
        {"the code with blanks around it", " 100101 ", "100101"},
        {"the longer code", "1001011", "1001011"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        bool quantityInTheSearch = false;
        QStringList listed;
        platform::setModalHandler("Marquel::frmListDrugs", [&](QDialog& d) {
            auto& list = static_cast<components::PickList&>(d);
            QTest::keyClicks(list.txtSearch, road.typed);
            QTest::keyClick(list.txtSearch, Qt::Key_Return);
            for (int r = 0; r < list.grdItems->model()->rowCount(); ++r)
                listed << list.grdItems->model()->index(r, 0).data().toString();
            if (d.result() != QDialog::Accepted) {
                // Still open: the quantity and its Enter land in the search.
                quantityInTheSearch = true;
                QTest::keyClick(list.grdItems, Qt::Key_3);
                QTest::keyClick(list.grdItems, Qt::Key_Return);
            }
            return d.result();
        });
        frmEntry w;
        ASSERT_TRUE(drive::showActive(w));
        w.txtFind->setFocus();
        drive::type("26001201");
        drive::key(Qt::Key_Return);
        const auto* flex = w.grid->flexMSEntry;
        ASSERT_EQ(drive::focus(), w.grid->txtEntry);
        drive::key(Qt::Key_Return);
        EXPECT_FALSE(quantityInTheSearch) << "listed " << listed.join(", ").toStdString();
        EXPECT_EQ(flex->TextMatrix(1, kCode), road.item);
        if (!quantityInTheSearch) {
            drive::type("3");
            drive::key(Qt::Key_Return);
        }
        EXPECT_EQ(flex->TextMatrix(1, kQuantity), "3");
        alt(Qt::Key_S);
        EXPECT_EQ(posted(), "26001201:" + road.item + " x3") << prompts->texts().join(" | ").toStdString();
        since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
        platform::clearModalHandlers();
    }
    EXPECT_EQ(programEnds, 0);
}

// Alt+S, Alt+P and Alt+C while Save, Print and Clear Row are greyed, then a whole posting saved
// with Alt+S, then Alt+S again on the emptied window: the posting is saved, and no letter is in
// any box.
TEST_F(ClerksKeys, AnAltLetterThatReachesNoEnabledButtonTypesNothing)
{
    frmEntry w;
    ASSERT_TRUE(drive::showActive(w));
    w.txtFind->setFocus();
    for (const Qt::Key letter : {Qt::Key_S, Qt::Key_P, Qt::Key_C})
        alt(letter);
    EXPECT_EQ(w.txtFind->text().toStdString(), "");
    drive::type("26001201");
    drive::key(Qt::Key_Return);
    ASSERT_EQ(drive::focus(), w.grid->txtEntry) << prompts->texts().join(" | ").toStdString();
    alt(Qt::Key_S);
    EXPECT_EQ(w.grid->txtEntry->text().toStdString(), "");
    for (const char* keys : {"100101", "\n", "3", "\n"})
        keys == QString("\n") ? drive::key(Qt::Key_Return) : drive::type(keys);
    alt(Qt::Key_S);
    EXPECT_EQ(posted(), "26001201:100101 x3") << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(drive::focus(), w.txtFind);
    alt(Qt::Key_S);
    EXPECT_EQ(w.txtFind->text().toStdString(), "");
    for (QLineEdit* box : w.findChildren<QLineEdit*>())
        EXPECT_FALSE(box->text().contains(QRegularExpression("^[SPCspc]$"))) << box->objectName().toStdString();
    EXPECT_EQ(posted(), "26001201:100101 x3");
    EXPECT_EQ(programEnds, 0);
}

} // namespace
