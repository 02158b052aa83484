// An oxygen charge and an oxygen cash assessment whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is shown to print, and the entry is on the server once. Until the server
// answers, the entry takes no change.
#include "OxygenFixture.h"
#include "oxygen/OxygenEntry.h"
#include "oxygen/frmOxygenEntry.h"
#include "support/PrivateServer.h"
#include <QLabel>
#include <QPushButton>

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
    QString text(const QString& sql, const QVariant& value) { return conn().scalar(sql, {value}).toString(); }
    // The oxygen item priced for a quantity.
    static void priced(OxygenEntry& e)
    {
        ASSERT_TRUE(e.readings.lookUpCode("900101"));
        e.readings.box[Quantity] = "250";
        e.readings.computeAmount();
        ASSERT_TRUE(e.saveEnabled());
    }
    // The window shows the entry again after a save confirmed late: counted.
    void countShown(OxygenEntry& e)
    {
        e.shown = [this, show = e.shown] {
            ++shown;
            if (show)
                show();
        };
    }

    // A patient's charge (an admission or a visit), saved with Print.
    KeptWindow charge(const char* name, OxygenEntry& e, const QString& patient, const QString& surname)
    {
        countShown(e);
        const auto slips = [this, patient] {
            QStringList out;
            for (db::Recordset rs = conn().query("SELECT RefNum FROM tbDalvoOxygen WHERE IdNum = ?", {patient}); !rs.eof();
                 rs.moveNext())
                out << rs.text("RefNum");
            return out;
        };
        KeptWindow w{name,
                [this, &e, patient, slips](int) {
                    ASSERT_EQ(e.find(patient), OxygenEntry::Find::Accepted);
                    priced(e);
                    slipsBefore = slips();
                    baseline = shown;
                },
                [&e](int, bool) { EXPECT_FALSE(e.save(true)); },
                [this, patient](int) { return text("SELECT COUNT(*) FROM tbDalvoOxygen WHERE IdNum = ?", patient).toInt(); },
                [this, slips](int) {
                    QStringList taken = slips();
                    for (const QString& slip : slipsBefore)
                        taken.removeOne(slip);
                    return "charge slip " + taken.join(", ");
                },
                "the patient's oxygen profile",
                [this, &e](int) { return shown == baseline + 1 && !e.hasPatient() && !e.saveEnabled(); }};
        w.named = [surname](int) { return surname; };
        return w;
    }

    // A walk-in's cash assessment, saved with Print.
    KeptWindow walkIn(OxygenEntry& cash)
    {
        countShown(cash);
        KeptWindow w{"cash assessment",
                [this, &cash](int round) {
                    cash.chooseBuyer(OxygenEntry::Buyer::WalkIn);
                    cash.label[2] = kBuyers[round];
                    priced(cash);
                    baseline = shown;
                },
                [&cash](int, bool) { EXPECT_FALSE(cash.save(true)); },
                [this](int round) {
                    return text("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE Name = ?", kBuyers[round]).toInt();
                },
                [this](int round) {
                    return "assessment " + text("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ?", kBuyers[round]);
                },
                "the list of unpaid assessments",
                [this, &cash](int) { return shown == baseline + 1 && cash.label[2].isEmpty() && !cash.saveEnabled(); }};
        w.named = [this](int round) { return kBuyers[round]; };
        return w;
    }

    const QString kBuyers[2] = {"JUAN O'DAY", "ROSA LIM"};
    // How often a window was shown cleared before its entry was saved.
    int baseline = 0;
    int shown = 0;
    QStringList slipsBefore;
};

TEST_F(OxygenAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    OxygenEntry inPatient(OxygenEntry::Kind::InPatient);
    OxygenEntry cash(OxygenEntry::Kind::Cash);
    expectEachClearedOnce({charge("in-patient charge", inPatient, "26001202", "VILLANUEVA"), walkIn(cash)});
    EXPECT_TRUE(reports.isEmpty()) << "no slip shown";
}

// Until the server answers for its save, each oxygen window takes no new quantity: its reading
// boxes are closed and the reason shows over them. Then the entry is cleared, or open again and
// saved with the new quantity, once.
TEST_F(OxygenAcrossACut, EachEntryTakesNoChangeUntilTheServerAnswers)
{
    frmOxygenEntry inPatient(OxygenEntry::Kind::InPatient), outPatient(OxygenEntry::Kind::OutPatient),
        cash(OxygenEntry::Kind::Cash);
    QList<bool> closedWhenChanged;
    const auto newQuantity = [&closedWhenChanged](KeptWindow w, frmOxygenEntry& window) {
        w.change = [&closedWhenChanged, on = &window](int) {
            const auto* note = on->findChild<QLabel*>("lblHeld");
            closedWhenChanged << (note && !note->isHidden() && !on->txtOxygen[Quantity]->isEnabled());
            OxygenEntry& e = on->entry();
            return e.type(Quantity, "300") && e.enter(Quantity) == Amount;
        };
        w.saveChanged = [on = &window](int) { EXPECT_TRUE(on->entry().save(false)); };
        return w;
    };
    expectEachHeldUntilAnswered({newQuantity(charge("in-patient charge", inPatient.entry(), "26001202", "VILLANUEVA"), inPatient),
                                 newQuantity(charge("out-patient charge", outPatient.entry(), "455B", "MERCADO"), outPatient),
                                 newQuantity(walkIn(cash.entry()), cash)});
    EXPECT_EQ(closedWhenChanged, (QList<bool>{true, true, false, true, true, false, true, true, false}))
        << "closed while held, and only then";
}

} // namespace
