// An oxygen charge and an oxygen cash assessment whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is shown to print, and the entry is on the server once.
#include "OxygenFixture.h"
#include "oxygen/OxygenEntry.h"
#include "support/PrivateServer.h"

namespace {
using namespace oxygen;
using testsupport::KeptWindow;

class OxygenAcrossACut : public testsupport::AcrossACut<OxygenFixture> {
protected:
    void SetUp() override
    {
        AcrossACut::SetUp();
        if (!IsSkipped())
            prompts->allowUnscriptedOk();
    }
};

TEST_F(OxygenAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    const auto text = [this](const QString& sql, const QVariant& value) { return conn().scalar(sql, {value}).toString(); };
    // The oxygen item priced for a quantity.
    const auto priced = [](OxygenEntry& e) {
        ASSERT_TRUE(e.readings.lookUpCode("900101"));
        e.readings.box[Quantity] = "250";
        e.readings.computeAmount();
        ASSERT_TRUE(e.saveEnabled());
    };
    // How often a window was shown cleared before its entry was saved.
    int baseline = 0;
    int shown = 0;

    // An in-patient's charge, saved with Print.
    OxygenEntry charge(OxygenEntry::Kind::InPatient);
    charge.shown = [&] { ++shown; };
    const auto slips = [this] {
        QStringList out;
        for (db::Recordset rs = conn().query("SELECT RefNum FROM tbDalvoOxygen WHERE IdNum = '26001202'"); !rs.eof(); rs.moveNext())
            out << rs.text("RefNum");
        return out;
    };
    QStringList slipsBefore;
    const KeptWindow inPatientCharge{
        "in-patient charge",
        [&](int) {
            ASSERT_EQ(charge.find("26001202"), OxygenEntry::Find::Accepted);
            priced(charge);
            slipsBefore = slips();
            baseline = shown;
        },
        [&](int, bool) { EXPECT_FALSE(charge.save(true)); },
        [&](int) { return text("SELECT COUNT(*) FROM tbDalvoOxygen WHERE IdNum = ?", "26001202").toInt(); },
        [&](int) {
            QStringList taken = slips();
            for (const QString& slip : slipsBefore)
                taken.removeOne(slip);
            return "charge slip " + taken.join(", ");
        },
        "the patient's oxygen profile",
        [&](int) { return shown == baseline + 1 && !charge.hasPatient() && !charge.saveEnabled(); }};

    // A walk-in's cash assessment, saved with Print.
    OxygenEntry cash(OxygenEntry::Kind::Cash);
    cash.shown = [&] { ++shown; };
    const QString buyers[] = {"JUAN O'DAY", "ROSA LIM"};
    const KeptWindow walkIn{
        "cash assessment",
        [&](int round) {
            cash.chooseBuyer(OxygenEntry::Buyer::WalkIn);
            cash.label[2] = buyers[round];
            priced(cash);
            baseline = shown;
        },
        [&](int, bool) { EXPECT_FALSE(cash.save(true)); },
        [&](int round) { return text("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE Name = ?", buyers[round]).toInt(); },
        [&](int round) {
            return "assessment " + text("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ?", buyers[round]);
        },
        "the list of unpaid assessments",
        [&](int) { return shown == baseline + 1 && cash.label[2].isEmpty() && !cash.saveEnabled(); }};

    expectEachClearedOnce({inPatientCharge, walkIn});
    EXPECT_TRUE(reports.isEmpty()) << "no slip shown";
}

} // namespace
