#include "db/LikePattern.h"

namespace db {

QString likeEscaped(const QString& text)
{
    QString t = text;
    return t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
}

QString beginsWith(const QString& text) { return likeEscaped(text.trimmed().toUpper()) + '%'; }

QString contains(const QString& text) { return '%' + likeEscaped(text.trimmed().toUpper()) + '%'; }

QString beginsWithRange(const QString& column, const QString& text, QVariantList& values, bool onServer)
{
    // Letters and digits order alike on both engines, case-blind, digits before letters: a value
    // beginning with such a text lies from the text up to the text with its last character
    // stepped on ("Z"s dropped first). Other characters order differently; they keep the LIKE.
    const QString from = text.trimmed().toUpper();
    if (from.isEmpty())
        return {};
    for (const QChar ch : from)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            return {};
    const QString key = onServer ? "dalvo.blank_key(" + column + ")" : column;
    QString below = from;
    while (below.endsWith('Z'))
        below.chop(1);
    values << from;
    if (below.isEmpty())
        return " AND " + key + " >= ?";
    const QChar last = below.back();
    below.back() = last == '9' ? QChar('A') : QChar(last.unicode() + 1);
    values << below;
    return " AND " + key + " >= ? AND " + key + " < ?";
}

} // namespace db
