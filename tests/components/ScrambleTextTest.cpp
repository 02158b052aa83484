#include "components/modEncryption.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "support/FileModes.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modEncryption::ScrambleText;
using namespace Qt::StringLiterals;

namespace {
const QString kKey = QStringLiteral("KVRLTEMWQZAPD");

TEST(ScrambleText, KnownVectors)
{
    const struct {
        QString key;
        int start;
        QString plain;
        QString scrambled;
    } cases[] = {
        {kKey, 0x5A, "", "5A"},
        {kKey, 0x5A, "A", "5AD0"},
        {kKey, 0x5A, "SUPPLY1", "5AE66AE87595AB91"},
        // Values below 16 are a blank and one digit.
        {"K", 0x20, "!", "20 A"},
        {"K", 0x20, "+", "20 0"},
        {kKey, 0x5A, "abcdefghijklmnop", "5AF0 53AD26C97B34BE5 A34F01AC36587"},
        // A three-letter key: the fourth character pairs with the first key letter again.
        {"ABC", 16, "ABCD", "1010101015"},
        // Characters count by their code in Windows code page 1252: "€" is 0x80, "Ÿ" 0x9F.
        {kKey, 0x5A, u"€œŠ"_s, "5A917851"},
        {"K", 0x20, u"€"_s, "20EB"},
        {"K", 0x20, u"Ÿ"_s, "20F4"},
        {"K", 0x20, u"é"_s, "2041"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText("E", c.key, c.plain, c.start), c.scrambled) << c.plain.toStdString();
        EXPECT_EQ(ScrambleText("D", c.key, c.scrambled), c.plain) << c.scrambled.toStdString();
    }
}

TEST(ScrambleText, RoundTripOfEveryCodeAndTheTwoExceptions)
{
    // Every character of the code page; its five unused codes stand for the control characters
    // of the same number.
    QString all;
    for (int code = 1; code < 0x80; ++code)
        all += QChar(code);
    all += u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ"_s;
    for (int code = 0xA0; code <= 0xFE; ++code)
        all += QChar(code);
    ASSERT_EQ(all.size(), 254);
    for (int start : {16, 0x5A, 255})
        EXPECT_EQ(ScrambleText("D", kKey, ScrambleText("E", kKey, all, start)), all) << start;
    // A character the code page does not have is written as "?".
    EXPECT_EQ(ScrambleText("E", "K", u"Ω"_s, 0x20), ScrambleText("E", "K", "?", 0x20));
    EXPECT_EQ(ScrambleText("E", "K", QString(QChar(0x80)), 0x20), ScrambleText("E", "K", "?", 0x20));

    // Code 0 comes back as 255, except right after a written 255, where 255 comes back as 0.
    EXPECT_EQ(ScrambleText("D", kKey, ScrambleText("E", kKey, QString(QChar(0)), 0x5A)), QString(QChar(255)));
    EXPECT_EQ(ScrambleText("D", kKey, ScrambleText("E", kKey, QString(QChar(0)), 255)), QString(QChar(0)));
}

TEST(ScrambleText, ModesShortTextsAndOverflow)
{
    EXPECT_EQ(ScrambleText("e", kKey, "ABC", 0x5A), "");
    EXPECT_EQ(ScrambleText("d", kKey, "5AD0"), "");
    EXPECT_EQ(ScrambleText("X", kKey, "ABC", 0x5A), "");
    EXPECT_EQ(ScrambleText("D", kKey, ""), "");
    EXPECT_EQ(ScrambleText("D", kKey, "5A"), "");
    EXPECT_EQ(ScrambleText("E", kKey, QString(32766, 'A'), 0x5A).size(), 2 + 2 * 32766);
    try {
        ScrambleText("E", kKey, QString(32767, 'A'), 0x5A);
        FAIL() << "no overflow";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(ScrambleText, KeyAndStartingValueAreWorkstationSettings)
{
    QTemporaryDir dir;
    platform::setRegistryFolder(dir.path());
    EXPECT_FALSE(modEncryption::PasswordKey());
    EXPECT_FALSE(modEncryption::StartingValue());
    EXPECT_THROW(ScrambleText("E", kKey, "A"), platform::AppError);

    modEncryption::setPasswordSettings(kKey, 0x5A);
    EXPECT_EQ(modEncryption::PasswordKey(), kKey);
    EXPECT_EQ(ScrambleText("E", *modEncryption::PasswordKey(), "SUPPLY1"), "5AE66AE87595AB91");

    // A starting value that would not print as two digits is no setting.
    platform::SaveSetting("Dalvo Module", "Security", "StartingValue", "15");
    EXPECT_FALSE(modEncryption::StartingValue());
    platform::setRegistryFolder({});
}

// The settings file holds the password key: the workstation's user alone may read it.
TEST(ScrambleText, TheSettingsHoldingTheKeyAreTheUsersAlone)
{
    using testsupport::modeBits;
    const testsupport::UsualUmask umask;
    QTemporaryDir dir;
    const QString folder = dir.filePath("config/Dalvo");
    const QString file = folder + "/Dalvo Module.ini";
    platform::setRegistryFolder(folder);
    modEncryption::setPasswordSettings(kKey, 0x5A);
    EXPECT_EQ(modeBits(file), 0600);
    EXPECT_EQ(modeBits(folder), 0700);

    // Found looser: tightened when read, and when written.
    testsupport::setModeBits(file, 0644);
    EXPECT_EQ(modEncryption::PasswordKey(), kKey);
    EXPECT_EQ(modeBits(file), 0600);
    testsupport::setModeBits(file, 0666);
    modEncryption::setPasswordSettings(kKey, 0x5B);
    EXPECT_EQ(modeBits(file), 0600);
    EXPECT_EQ(modEncryption::StartingValue(), 0x5B);

    // The folder alike, as the data folder is: found open to others, it is the user's alone
    // again after a read and after a write.
    for (const int loose : {0755, 0777, 0750}) {
        testsupport::setModeBits(folder, loose);
        EXPECT_EQ(modEncryption::PasswordKey(), kKey);
        EXPECT_EQ(modeBits(folder), 0700) << std::oct << loose;
        testsupport::setModeBits(folder, loose);
        modEncryption::setPasswordSettings(kKey, 0x5C);
        EXPECT_EQ(modeBits(folder), 0700) << std::oct << loose;
    }
    platform::setRegistryFolder({});
}
}
