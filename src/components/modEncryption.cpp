#include "components/modEncryption.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"

namespace modEncryption {
namespace {
const QString kApp = QStringLiteral("Dalvo Module");
const QString kSection = QStringLiteral("Security");
// Counts are 16-bit in the password administration's own routine: longer texts overflow.
constexpr int kLongestText = 32766;

// Character codes in the workstation's 8-bit code page (Latin-1 here).
int codeOf(QChar c) { return c.unicode() <= 255 ? c.unicode() : '?'; }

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
        out += QChar(c);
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
