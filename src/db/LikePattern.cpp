#include "db/LikePattern.h"

namespace db {

QString likeEscaped(const QString& text)
{
    QString t = text;
    return t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
}

QString beginsWith(const QString& text) { return likeEscaped(text.trimmed().toUpper()) + '%'; }

QString contains(const QString& text) { return '%' + likeEscaped(text.trimmed().toUpper()) + '%'; }

} // namespace db
