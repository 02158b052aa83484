// Typed texts judged a code point at a time, over the whole of Unicode.
#include "shared/EntryChecks.h"
#include <gtest/gtest.h>

namespace {

// Default_Ignorable_Code_Point as Unicode's DerivedCoreProperties lists it.
constexpr std::pair<char32_t, char32_t> kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
    {0x180B, 0x180D},   {0x180E, 0x180E},   {0x180F, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2065, 0x2065},   {0x2066, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0000}, {0xE0001, 0xE0001}, {0xE0002, 0xE001F}, {0xE0020, 0xE007F}, {0xE0080, 0xE00FF},
    {0xE0100, 0xE01EF}, {0xE01F0, 0xE0FFF},
};
// White_Space.
constexpr std::pair<char32_t, char32_t> kWhiteSpace[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

template <size_t N>
bool listed(const std::pair<char32_t, char32_t> (&ranges)[N], char32_t c)
{
    for (const auto& [first, last] : ranges)
        if (c >= first && c <= last)
            return true;
    return false;
}

QString hex(char32_t c) { return "U+" + QString::number(uint(c), 16).toUpper(); }

// Each code point alone: blank exactly when it is white space or default-ignorable; stored unless
// it is a control character, U+FEFF, a noncharacter or a lone surrogate.
TEST(EntryChecks, EveryCodePointIsJudgedAsItself)
{
    QStringList wrongBlank, wrongStorable;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QString text = c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
        const bool blank = listed(kDefaultIgnorable, c) || listed(kWhiteSpace, c);
        const bool noncharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
        const bool storable = !(c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF || noncharacter
                                || (c >= 0xD800 && c <= 0xDFFF));
        if (mdlMain::IsBlankText(text) != blank)
            wrongBlank << hex(c);
        if (mdlMain::IsStorableText(text) != storable)
            wrongStorable << hex(c);
    }
    EXPECT_TRUE(wrongBlank.isEmpty()) << "blank judged wrongly: " << wrongBlank.mid(0, 20).join(" ").toStdString();
    EXPECT_TRUE(wrongStorable.isEmpty()) << "storable judged wrongly: " << wrongStorable.mid(0, 20).join(" ").toStdString();
}

// What the clerk sees of a text: its blanks and what shows as nothing left out, every other
// character kept whole.
TEST(EntryChecks, TheVisibleTextLeavesOutWhatShowsNothing)
{
    const struct {
        QString typed;
        QString visible;
    } cases[] = {
        {QString("CASH") + QChar(0x200B), "CASH"},
        {QString(QChar(0x200E)) + " C A\tSH " + QChar(0x200F), "CASH"},
        {QString::fromUcs4(U"\U0001D173SANTOS \U0001F44D\U0001F3FF\U000E0020"), QString::fromUcs4(U"SANTOS\U0001F44D\U0001F3FF")},
        {QString("A") + QChar(0xD800) + "B", QString("A") + QChar(0xD800) + "B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdlMain::VisibleText(c.typed), c.visible) << c.typed.toUtf8().toHex().toStdString();
}

} // namespace
