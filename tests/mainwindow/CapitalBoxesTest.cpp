// Every box of the desk that writes in capitals, on its window as the desk opens it: lower-case
// keys typed in the middle, over a selection, then undone and redone, give what a plain box
// gives when fed the same keys in capitals; one the window greys until a patient is chosen
// takes nothing till then. The assessment's name and id boxes are checked with the cash
// window.
#include "MainWindowFixture.h"
#include "cash/frmPatientList.h"
#include "lists/frmStockCard.h"
#include "mainwindow/WindowFactory.h"
#include "oxygen/frmListPostedOxygen.h"
#include "platform/ModalDisplay.h"
#include "posting/frmEmployeeList.h"
#include "returns/frmReturnCI.h"
#include "shared/frmItemLookup.h"
#include "shared/frmLogOff.h"
#include "shared/frmLookup.h"
#include "support/CapitalLetters.h"
#include "support/DemoDesk.h"
#include "support/RoadsIntoABox.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

using mainwindow::WindowOpening;
using Check = std::function<void(QWidget&)>;

class CapitalBoxes : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        testsupport::openDemoDesk(conn());
        mdlMain::CurrentUserID = "1001";
        prompts->allowUnscriptedOk();
    }
    void TearDown() override
    {
        platform::clearModalHandlers();
        MainWindowFixture::TearDown();
    }
};

// Opens a window as the desk's menus do and checks it while it is shown.
std::function<void(const Check&)> opened(const char* cls, WindowOpening opening)
{
    return [cls, opening](const Check& check) {
        bool shown = false;
        platform::setModalHandler(cls, [&](QDialog& w) {
            shown = true;
            check(w);
            w.hide();
            return 0;
        });
        mainwindow::windowFactory().open(opening);
        EXPECT_TRUE(shown);
    };
}

// A window another window opens, made here.
template <class W, class... Args>
std::function<void(const Check&)> made(Args... args)
{
    return [args...](const Check& check) {
        W w(args...);
        check(w);
    };
}

TEST_F(CapitalBoxes, EveryBoxTypesAsAPlainBoxFedCapitals)
{
    const struct {
        const char* window;
        std::function<void(const Check&)> open;
        QStringList boxes;
        QStringList later = {}; // boxes the window opens once a patient is chosen
    } cases[] = {
        {"in-patient posting", opened("frmEntry", {"frmEntry", {}}), {"txtFind"}},
        {"out-patient posting", opened("frmEntryOP", {"frmEntryOP", {}}), {"txtHospNum", "txtAcctNum", "txtDocCode"}},
        {"employee's supplies", opened("frmEmployee", {"frmEmployee", {}}), {"txtHospNum", "txtAcctNum"}, {"txtAcctNum"}},
        {"in-patient mark-up", opened("frmEntryMarkUp", {"frmEntryMarkUp", {}}), {"txtFind"}},
        {"out-patient mark-up", opened("frmEntryMarkUp", {"frmEntryOPMarkUp", {}}),
         {"txtHospNum", "txtAcctNum", "txtDocCode"}},
        {"in-patient oxygen", opened("frmOxygenEntry", {"frmOxygenIP", {}}), {"txtFind"}},
        {"out-patient oxygen", opened("frmOxygenEntry", {"frmOxygenOP", {}}), {"txtFind"}},
        {"posted list", opened("frmListPosted", {"frmListPosted", {}}), {"txtFind"}},
        {"out-patient posted list", opened("frmListPosted", {"frmListPostedOP", {}}), {"txtFind"}},
        {"slip list", opened("frmListPosted", {"frmListChargeSlip", {}}), {"txtFind"}},
        {"in-patient return", opened("frmReturn", {"frmReturn", {{"ReturnOrAdjustment", 1}}}), {"txtFind"}},
        {"out-patient return", opened("frmReturn", {"frmReturnOP", {{"ReturnOrAdjustment", 1}}}), {"txtFind"}},
        {"posted items", opened("frmPostedDrugs", {"frmPostedDrugs", {}}), {"txtFind"}},
        {"verification", opened("frmVerification", {"frmVerification", {}}), {"txtRefNum"}},
        {"posted oxygen", made<frmListPostedOxygen>(true), {"txtFind"}},
        {"employee list", made<frmEmployeeList>(), {"txtSearch"}},
        {"cash invoices", made<frmReturnCI>(), {"txtInvSearch"}},
        {"look-up", made<frmLookup>(), {"txtSearch"}},
        {"item look-up", made<frmItemLookup>(), {"txtSearch"}},
        {"stock card", made<frmStockCard>(), {"txtProdCode", "txtLastInvCount"}},
        {"cash patient search", made<frmPatientList>(), {"txtSearch"}},
        {"re-sign-in", made<frmLogOff>(), {"txtEmplNo", "txtPassword"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        c.open([&](QWidget& w) {
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            for (const QString& name : c.boxes) {
                SCOPED_TRACE(name.toStdString());
                auto* box = w.findChild<QLineEdit*>(name);
                ASSERT_NE(box, nullptr);
                if (c.later.contains(name)) {
                    // Greyed until then, it takes nothing: the window's entry reads it as it was.
                    ASSERT_FALSE(box->isEnabled());
                    testsupport::expectTakesNothing(*box);
                    box->setEnabled(true);
                }
                ASSERT_TRUE(box->isEnabled() && box->isVisible() && !box->isReadOnly());
                box->setFocus();
                QApplication::processEvents();
                testsupport::expectWritesAsAPlainBoxInCapitals(*box);
            }
        });
    }
}

} // namespace
