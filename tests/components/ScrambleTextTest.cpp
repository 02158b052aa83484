#include "components/modEncryption.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modEncryption::ScrambleText;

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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText("E", c.key, c.plain, c.start), c.scrambled) << c.plain.toStdString();
        EXPECT_EQ(ScrambleText("D", c.key, c.scrambled), c.plain) << c.scrambled.toStdString();
    }
}

TEST(ScrambleText, RoundTripOfEveryCodeAndTheTwoExceptions)
{
    QString all;
    for (int code = 1; code <= 254; ++code)
        all += QChar(code);
    for (int start : {16, 0x5A, 255})
        EXPECT_EQ(ScrambleText("D", kKey, ScrambleText("E", kKey, all, start)), all) << start;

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
}
