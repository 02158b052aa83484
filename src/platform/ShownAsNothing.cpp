/*
 * Tests code points against a table of inclusive ranges, and strips the matches from UTF-16 text
 * by joining each surrogate pair into one code point first.
 */
#include "platform/ShownAsNothing.h"

namespace platform {
namespace {

constexpr struct {
    char32_t first;
    char32_t last;
} kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

} // namespace

bool isDefaultIgnorable(char32_t c)
{
    for (const auto& range : kDefaultIgnorable)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

QString withoutDefaultIgnorable(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // The units D834 DD73 make U+1D173, which is in the table, so both go. A lone surrogate is
        // tested as its own value, which no range holds.
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!isDefaultIgnorable(c))
            kept += QStringView(text).mid(i, pair ? 2 : 1);
        // Steps over the pair's second unit.
        i += pair ? 1 : 0;
    }
    return kept;
}

} // namespace platform
