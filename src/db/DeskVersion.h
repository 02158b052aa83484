#pragma once
#include <QString>

// The version of the desk that last brought a database up to date, kept in the database itself
// (Build_File.tbDeskVersion), outside what a desk older than this one rewrites when it signs in: a
// desk never sets a database back to what an older version made.
namespace db::deskversion {

// This desk's version ("1.2.0").
QString current();
// Whether `recorded` (a database's record) names a version later than this desk's.
bool laterThanThis(const QString& recorded);
// What a desk older than the database's record is told: both versions and what to install.
QString olderDeskText(const QString& recorded);

} // namespace db::deskversion
