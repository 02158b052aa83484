// The three oxygen windows' number boxes (the readings, the quantity and the amount) tried with
// every hostile text and a reading with letters: Enter in the box and the save both refuse it
// with the window's message, and nothing is stored. The figures the windows compute themselves
// are not typed: they are shown and read as computed.
#include "OxygenFixture.h"
#include "oxygen/OxygenEntry.h"
#include "support/HostileNumbers.h"

namespace {
using namespace oxygen;
using testsupport::hostileNumbers;

const struct Window {
    const char* name;
    OxygenEntry::Kind kind;
    QString patient;
} kWindows[] = {
    {"in-patient", OxygenEntry::Kind::InPatient, "26001202"},
    {"out-patient", OxygenEntry::Kind::OutPatient, "455B"},
    {"cash", OxygenEntry::Kind::Cash, ""},
};

class OxygenWindows : public OxygenFixture {
protected:
    // The window's buyer or patient taken, and the oxygen item at 8.00 accepted.
    void open(OxygenEntry& e, const Window& w)
    {
        if (w.kind == OxygenEntry::Kind::Cash) {
            e.chooseBuyer(OxygenEntry::Buyer::WalkIn);
            e.label[2] = "JUAN O'DAY";
        } else {
            ASSERT_EQ(e.find(w.patient), OxygenEntry::Find::Accepted) << prompts->texts().join(" | ").toStdString();
        }
        ASSERT_TRUE(e.readings.lookUpCode("900101"));
    }
    // Oxygen records and cash assessment lines, counted together.
    int stored()
    {
        return conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen").toInt() * 1000
            + conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment").toInt();
    }
};

TEST_F(OxygenWindows, EveryNumberBoxReadsTypedNumbersStrictly)
{
    prompts->allowUnscriptedOk();
    auto texts = hostileNumbers();
    texts.append(testsupport::HostileNumber{"1600a", "1600a"});
    const struct Field {
        Box box;
        QString message;
    } fields[] = {
        {Initial, "Please enter the initial reading as a number."},
        {Last, "Please enter the last reading as a number."},
        {Quantity, "Please enter the quantity as a number."},
        {Amount, "Please provide the amount to be paid."},
    };
    const int before = stored();
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        OxygenEntry e(w.kind);
        open(e, w);
        for (const Field& f : fields) {
            for (const auto& h : texts) {
                SCOPED_TRACE(QString("%1 in box %2").arg(h.name).arg(int(f.box)).toStdString());
                const QString good[] = {"1600", "1400", "200", "200", "1600.00", "T-105"};
                for (int i = 0; i < BoxCount; ++i)
                    e.readings.box[i] = good[i];
                e.readings.box[f.box] = h.text;
                prompts->shown.clear();
                if (h.decimal) {
                    // Readings, quantities and amounts keep two decimals.
                    EXPECT_NE(e.readings.enter(f.box, false), int(f.box));
                    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
                    continue;
                }
                EXPECT_EQ(e.readings.enter(f.box, false), int(f.box));
                EXPECT_EQ(prompts->texts(), QStringList{f.message});
                EXPECT_EQ(e.readings.box[f.box], h.text);
                prompts->shown.clear();
                EXPECT_FALSE(e.save(false));
                EXPECT_EQ(prompts->texts(), QStringList{f.message});
                EXPECT_EQ(stored(), before);
            }
        }
    }
}

// A last reading above the initial one: the window's own consumption, quantity and amount are
// negative and shown as computed, Enter passes over them without a word, and the save refuses
// the amount and writes nothing; an amount the clerk types over them does not charge the negative
// quantity either.
TEST_F(OxygenWindows, TheWindowsOwnFiguresAreShownAsComputed)
{
    const int before = stored();
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        OxygenEntry e(w.kind);
        open(e, w);
        e.readings.box[Initial] = "1300";
        e.readings.box[Last] = "1500";
        prompts->shown.clear();
        EXPECT_EQ(e.readings.enter(Last, false), Consumed);
        EXPECT_EQ(e.readings.box[Consumed], "-200");
        EXPECT_EQ(e.readings.box[Quantity], "-200");
        EXPECT_EQ(e.readings.box[Amount], "-1600.00");
        EXPECT_EQ(e.readings.enter(Consumed, false), Quantity);
        EXPECT_EQ(e.readings.enter(Quantity, false), Amount);
        EXPECT_EQ(e.readings.box[Amount], "-1600.00");
        e.readings.tidyAmount();
        EXPECT_EQ(e.readings.box[Amount], "-1600.00");
        EXPECT_EQ(e.readings.enter(Amount, e.saveEnabled()), Tank);
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
        EXPECT_FALSE(e.saveEnabled());

        prompts->allowUnscriptedOk();
        EXPECT_FALSE(e.save(false));
        EXPECT_EQ(prompts->texts(), QStringList{"Please provide the amount to be paid."});
        EXPECT_EQ(stored(), before);

        // An amount typed over the negative quantity charges nothing either.
        e.readings.box[Amount] = "100";
        prompts->shown.clear();
        EXPECT_FALSE(e.save(false));
        EXPECT_EQ(prompts->texts(),
                  QStringList{w.kind == OxygenEntry::Kind::Cash
                                  ? "The quantity is below zero: the last reading is above the initial reading."
                                  : "Line 1 (900101): the quantity must be above zero. Nothing was saved."});
        EXPECT_EQ(stored(), before);
    }
}

} // namespace
