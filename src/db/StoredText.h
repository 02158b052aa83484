#pragma once
#include <QString>
#include <QStringDecoder>

namespace db {

// A text the database holds, from its UTF-8 bytes, every character kept. QString::fromUtf8
// drops a leading U+FEFF as a byte-order mark; stored, it is the text's own first character.
inline QString storedText(const char* utf8, qsizetype size)
{
    if (size >= 3 && uchar(utf8[0]) == 0xEF && uchar(utf8[1]) == 0xBB && uchar(utf8[2]) == 0xBF)
        return QStringDecoder(QStringConverter::Utf8,
                              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
            .decode(QByteArrayView(utf8, size));
    return QString::fromUtf8(utf8, size);
}

} // namespace db
