#pragma once
// The marks of saves whose commit a server did not confirm, kept on the workstation until that
// server has answered for them: the answer then outlives the desk (closed, killed, the power
// lost) and is told at the next sign-in here. One file the workstation's user alone may read
// (0600 in a 0700 folder), rewritten whole and synced to the disk at every change, so that it
// is never found half written.
#include <QJsonObject>
#include <QList>
#include <QString>

namespace db::awaitedsaves {

// The file, in the workstation user's settings folder.
QString file();
// Keeps a mark (its "token" names it), written to the disk before this returns; false when it
// could not be written.
bool keep(const QJsonObject& mark);
// Forgets the mark of a save the server has answered for.
void forget(const QString& token);
// The marks kept for one server and database ("server" of each mark).
QList<QJsonObject> of(const QString& server);

} // namespace db::awaitedsaves
