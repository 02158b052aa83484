#pragma once
// The marks of saves whose commit a server has not confirmed, kept on the workstation until that
// server has answered for them: written before COMMIT leaves the desk, so the answer outlives the
// desk (closed, killed, the power lost) and is told at the next sign-in here. One file the
// workstation's user alone may read (0600 in a 0700 folder), rewritten whole and synced to the
// disk at every change, so that it is never found half written.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

namespace db::awaitedsaves {

// The file, in the workstation user's settings folder.
QString file();

// A desk's hold on the marks it keeps: a lock the system frees when the program ends, however it
// ends. A mark whose desk still lives is never taken up by another: that desk answers for it (and
// its COMMIT may still be under way).
class Holder {
public:
    Holder() = default;
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    QString id() const { return m_id; }
    // Made under the file's lock, so that no other desk ever sees its marks without it.
    bool ready();

private:
    QString m_id;
    QString m_path;
    int m_fd = -1;
};

// Keeps a mark (its "token" names it) held by the holder, written to the disk before this
// returns; false when it could not be written.
bool keep(QJsonObject mark, Holder& holder);
// Forgets the mark of a save the server has answered for.
void forget(const QString& token);
// The marks kept for one server and database ("server" of each mark) that no living desk holds,
// held by this one from now on: of two desks signing in at once, one takes each mark.
QList<QJsonObject> takeUp(const QString& server, Holder& holder);

// What the clerk must hear of the file itself (a damaged one set aside), told when nothing waits
// on the clerk's answer: no save is open.
void setNoticeListener(std::function<void(const QString& text)> listener);
bool hasNotices();
void tellNotices();

} // namespace db::awaitedsaves
