#include "components/modEncryption.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"

namespace modEncryption {
namespace {
const QString kApp = QStringLiteral("Dalvo Module");
const QString kSection = QStringLiteral("Security");

// Character codes in the workstation's 8-bit code page (Latin-1 here).
int codeOf(QChar c) { return c.unicode() <= 255 ? c.unicode() : '?'; }

QString hex2(int v)
{
    const QString h = QString::number(v, 16).toUpper();
    return h.size() == 1 ? " " + h : h;
}

// Reads hexadecimal digits from the start of a text, stopping at the first other character.
int readHex(const QString& s)
{
    int v = 0;
    for (QChar c : s) {
        const int d = QString(c).toInt(nullptr, 16);
        bool ok = false;
        QString(c).toInt(&ok, 16);
        if (!ok)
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
    if (text.size() > 32766)
        throw platform::AppError(6, platform::kProjectName, "Overflow");
    const int keyLen = int(key.size());
    int k = 0;
    auto nextKey = [&]() {
        k = k < keyLen ? k + 1 : 1;
        return keyLen ? codeOf(key[k - 1]) : 0;
    };
    QString out;
    if (mode == "E") {
        out = QString::number(startingValue, 16).toUpper().rightJustified(2, '0');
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
        QString pair = text.mid(j, 2);
        pair.remove(' ');
        const int v = readHex(pair);
        const int t = nextKey() ^ v;
        const int c = t <= previous ? t + 255 - previous : t - previous;
        out += QChar(c & 0xFF);
        previous = v;
    }
    return out;
}

QString ScrambleText(const QString& mode, const QString& key, const QString& text)
{
    return ScrambleText(mode, key, text, StartingValue().value_or(0));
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
