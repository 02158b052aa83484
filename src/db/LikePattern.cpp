#include "db/LikePattern.h"

namespace db {

QString likeEscaped(const QString& text)
{
    QString t = text;
    return t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
}

QString beginsWith(const QString& text) { return likeEscaped(text.trimmed().toUpper()) + '%'; }

QString contains(const QString& text) { return '%' + likeEscaped(text.trimmed().toUpper()) + '%'; }

namespace {

// Letters and digits order alike on both engines, case-blind, digits before letters: a value
// beginning with such a text lies from the text up to the text with its last character stepped
// on ("Z"s dropped first; nothing to step when it is all "Z"s). Other characters order
// differently, by the server's collation too; they keep the LIKE.
bool steppedRange(const QString& text, QString& from, QString& before)
{
    from = text.trimmed().toUpper();
    if (from.isEmpty())
        return false;
    for (const QChar ch : from)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            return false;
    before = from;
    while (before.endsWith('Z'))
        before.chop(1);
    if (!before.isEmpty()) {
        const QChar last = before.back();
        before.back() = last == '9' ? QChar('A') : QChar(last.unicode() + 1);
    }
    return true;
}

} // namespace

QString beginsWithRange(const QString& column, const QString& text, QVariantList& values, bool onServer)
{
    QString from, before;
    if (!steppedRange(text, from, before))
        return {};
    const QString key = onServer ? "dalvo.blank_key(" + column + ")" : column;
    values << from;
    if (before.isEmpty())
        return " AND " + key + " >= ?";
    values << before;
    return " AND " + key + " >= ? AND " + key + " < ?";
}

Prefix prefixBounds(const QString& text)
{
    QString from, before;
    if (!steppedRange(text, from, before) || before.isEmpty())
        return {};
    return {from, before};
}

} // namespace db
