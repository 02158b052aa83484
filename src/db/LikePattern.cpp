#include "db/LikePattern.h"

namespace db {

QString likeEscaped(const QString& text)
{
    QString t = text;
    return t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
}

QString beginsWith(const QString& text) { return likeEscaped(text.trimmed().toUpper()) + '%'; }

QString contains(const QString& text) { return '%' + likeEscaped(text.trimmed().toUpper()) + '%'; }

Prefix prefixBounds(const QString& text)
{
    const QString t = text.trimmed();
    // The last code point sorts after every character a value can go on with.
    return {t, t + QString::fromUcs4(U"\U0010FFFF")};
}

} // namespace db
