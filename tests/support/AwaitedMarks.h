#pragma once
// What the workstation keeps of saves awaiting the server's answer, as a test reads it.
#include "db/AwaitedSaves.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

// The marks' files (a desk's slots, kept or free), by name.
inline QStringList awaitedMarkFiles()
{
    return QDir(db::awaitedsaves::folder()).entryList({QStringLiteral("*.mark")}, QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name);
}

// The files that hold a mark now.
inline QStringList awaitedMarksHeld()
{
    QStringList held;
    for (const QString& name : awaitedMarkFiles()) {
        QFile f(QDir(db::awaitedsaves::folder()).filePath(name));
        if (f.open(QIODevice::ReadOnly) && !f.readAll().trimmed().isEmpty())
            held << name;
    }
    return held;
}

// Every mark kept, one text.
inline QString awaitedMarksText()
{
    QString text;
    for (const QString& name : awaitedMarkFiles()) {
        QFile f(QDir(db::awaitedsaves::folder()).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll().trimmed()) + u'\n';
    }
    return text;
}

// The marks' files with their sizes and times: what a save changed of them.
inline QString awaitedMarksState()
{
    QString state;
    for (const QString& name : awaitedMarkFiles()) {
        const QFileInfo info(QDir(db::awaitedsaves::folder()).filePath(name));
        state += name + u' ' + QString::number(info.size()) + u' ' +
                 QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n';
    }
    return state;
}

// The words that tell a save that did not go through once its window is gone: they name when it
// was made, by the workstation's clock, and what it held (none: nothing said of it). Its time lies
// between `from` and `to`; the one of the two minutes that `told` names, else the first.
inline QString closedUnsavedWords(const QString& told, const QString& label, const QString& held, const QDateTime& from,
                                  const QDateTime& to)
{
    QString first;
    for (const QDateTime& when : {from, to}) {
        const QString words = "The earlier save of " + label + " did not go through: nothing of it was saved. It was made on " +
                              when.toString("MM/dd/yyyy") + " at " + when.toString("h:mm AP") +
                              (held.isEmpty() ? QString() : " and held " + held) +
                              ". Its window was closed meanwhile, so it must be entered again.";
        if (words == told)
            return words;
        if (first.isEmpty())
            first = words;
    }
    return first;
}

} // namespace testsupport
