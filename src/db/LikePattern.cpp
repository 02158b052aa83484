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
// beginning with the text begins with the text's leading letters and digits ("DELA CRUZ" with
// "DELA"), and lies from those up to them with their last character stepped on ("Z"s dropped
// first; nothing to step when they are all "Z"s). Other characters order differently, by the
// server's collation too, and an accented letter may upper-case into plain ones ("ß" into "SS"),
// so the run ends before the first of them; the LIKE stays the exact test. A text beginning with
// one has no range.
// With `blanks`, the run goes on over blanks between letters and digits ("DELA CRUZ" whole): a
// blank orders before every letter and digit (SQLite's and the C collation) or is passed over
// (the languages' collations), so a value beginning with the run still lies in its range. The
// step is then on the last letter or digit, blanks dropped with the "Z"s.
bool steppedRange(const QString& text, QString& from, QString& before, bool blanks = false)
{
    const QString typed = text.trimmed();
    qsizetype run = 0;
    while (run < typed.size()) {
        const QChar ch = typed.at(run);
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || (blanks && ch == ' ')))
            break;
        ++run;
    }
    from = typed.left(run).toUpper();
    while (from.endsWith(' '))
        from.chop(1);
    if (from.isEmpty())
        return false;
    before = from;
    while (before.endsWith('Z') || before.endsWith(' '))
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
    if (!steppedRange(text, from, before, true) || before.isEmpty())
        return {};
    return {from, before};
}

} // namespace db
