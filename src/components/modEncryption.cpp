#include "components/modEncryption.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"

namespace modEncryption {
namespace {
const QString kApp = QStringLiteral("Dalvo Module");
const QString kSection = QStringLiteral("Security");
// Counts are 16-bit in the password administration's own routine: longer texts overflow.
constexpr int kLongestText = 32766;

// The hospital's passwords were scrambled on Windows workstations, so character codes are
// those of Windows code page 1252. It differs from Latin-1 only in 0x80-0x9F; the five codes
// it leaves undefined stand for the control characters of the same number, as Windows reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character's code in the code page; "?" for a character it does not have.
int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return 0x80 + i;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    return '?';
}

QChar charOf(int code) { return code >= 0x80 && code < 0xA0 ? QChar(kCp1252High[code - 0x80]) : QChar(code); }

// A scrambled value in two places, right-aligned: below 16 a blank and one digit.
QString hex2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, ' '); }

int hexDigit(QChar c)
{
    const char16_t u = QChar(c).toUpper().unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Hexadecimal digits from the start of a text, up to the first other character; 0 for none.
int readHex(const QString& s)
{
    int v = 0;
    for (QChar c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        v = v * 16 + d;
    }
    return v;
}
}

QString ScrambleText(const QString& mode, const QString& key, const QString& text, int startingValue)
{
    if (mode != "E" && mode != "D")
        return {};
    if (text.size() > kLongestText)
        throw platform::AppError(6, platform::kProjectName, "Overflow");
    // The key position runs on across the whole text, wrapping after the key's last character.
    const int keyLen = int(key.size());
    int k = 0;
    auto nextKey = [&]() {
        k = k < keyLen ? k + 1 : 1;
        return keyLen ? codeOf(key[k - 1]) : 0;
    };
    QString out;
    if (mode == "E") {
        out = QString::number(startingValue, 16).toUpper();
        int previous = startingValue;
        for (QChar ch : text) {
            const int s = (codeOf(ch) + previous) % 255;
            const int v = s ^ nextKey();
            out += hex2(v);
            previous = v;
        }
        return out;
    }
    int previous = readHex(text.left(2));
    for (int j = 2; j < text.size(); j += 2) {
        const int v = readHex(text.mid(j, 2).remove(' '));
        const int t = nextKey() ^ v;
        const int c = t <= previous ? t + 255 - previous : t - previous;
        out += charOf(c);
        previous = v;
    }
    return out;
}

QString ScrambleText(const QString& mode, const QString& key, const QString& text)
{
    if (mode != "E")
        return ScrambleText(mode, key, text, 0);
    const std::optional<int> start = StartingValue();
    if (!start)
        throw platform::AppError(5, platform::kProjectName,
                                 "The password starting value of this workstation is not set.");
    return ScrambleText(mode, key, text, *start);
}

std::optional<QString> PasswordKey()
{
    const QString k = platform::GetSetting(kApp, kSection, "PasswordKey");
    if (k.isEmpty())
        return std::nullopt;
    return k;
}

std::optional<int> StartingValue()
{
    bool ok = false;
    const int v = platform::GetSetting(kApp, kSection, "StartingValue").toInt(&ok);
    if (!ok || v < 16 || v > 255)
        return std::nullopt;
    return v;
}

void setPasswordSettings(const QString& key, int startingValue)
{
    platform::SaveSetting(kApp, kSection, "PasswordKey", key);
    platform::SaveSetting(kApp, kSection, "StartingValue", QString::number(startingValue));
}

} // namespace modEncryption
