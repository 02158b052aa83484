/*
 * Checks the charge slip copies setting from both sides: how stored text is read as a number, and
 * what the dialog agrees to store. Both tests meet at one setting, which the fixture's helpers
 * read and write directly, so the raw text can be checked apart from the number made of it.
 */
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/RegistryStore.h"
#include "printing/SlipCopies.h"
#include "printing/frmChargeSlip.h"
#include "support/DeskFixture.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

class SlipCopiesTest : public testsupport::DeskFixture {
protected:
    // The default marks a setting that was never written, which an empty stored value could not be
    // told from otherwise.
    static QString stored() { return platform::GetSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "<absent>"); }
    static void store(const QString& v) { platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", v); }
};

TEST_F(SlipCopiesTest, StoredValuesReadAsAWholeNumberOfCopiesOrOne)
{
    EXPECT_EQ(mdlMain::GetChargeSlipCopies(false), 1); // absent
    // Whole numbers from 1 to 99 are kept, blanks around them allowed: " 7 " gives 7. The rest
    // fall back to 1 without rounding or clamping, so 100 gives 1, not 99.
    const std::vector<std::pair<QString, short>> cases{
        {"3", 3}, {" 7 ", 7}, {"99", 99}, {"0.5", 1}, {"abc", 1}, {"2.5", 1}, {"0", 1}, {"-2", 1}, {"100", 1}, {"", 1}};
    for (const auto& [value, copies] : cases) {
        store(value);
        EXPECT_EQ(mdlMain::GetChargeSlipCopies(false), copies) << value.toStdString();
    }
}

TEST_F(SlipCopiesTest, DialogStoresOnlyAWholeNumberOfCopies)
{
    {
        frmChargeSlip dlg;
        EXPECT_EQ(dlg.windowTitle(), "Charge Slip");
        EXPECT_EQ(dlg.txtCopies->text(), "1");
        EXPECT_EQ(platform::characterLimit(dlg.txtCopies), 2);
        for (const char* typed : {"a", "", "0", ".5"}) {
            dlg.txtCopies->setText(typed);
            prompts->answer(platform::BoxAnswer::Ok);
            dlg.cmdOK->click();
            EXPECT_EQ(prompts->last().text, "Plese enter a number!");
            EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Critical);
            EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
            EXPECT_EQ(dlg.result(), 0);
            EXPECT_EQ(stored(), "<absent>") << typed;
        }
        // The blank is accepted but not stored: " 4" comes back as "4" below.
        dlg.txtCopies->setText(" 4");
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(stored(), "4");
    EXPECT_EQ(mdlMain::GetChargeSlipCopies(false), 4);
    frmChargeSlip again;
    EXPECT_EQ(again.txtCopies->text(), "4");
}

} // namespace
