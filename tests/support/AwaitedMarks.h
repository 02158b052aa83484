#pragma once
// What the workstation keeps of saves awaiting the server's answer, as a test reads it.
#include "db/AwaitedSaves.h"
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

} // namespace testsupport
