/*
 * Points the platform's program folder at a temporary one while the object lives and clears the
 * setting at the end; tests put their files in it through write().
 */
#include "support/ProgramFolder.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

ProgramFolder::ProgramFolder(bool withRepositoryReports)
{
    platform::setProgramFolder(m_dir.path());
    if (withRepositoryReports) {
        const QString source = qEnvironmentVariable("DALVO_SOURCE_DIR");
        EXPECT_FALSE(source.isEmpty()) << "DALVO_SOURCE_DIR is not set";
        // A link, not a copy: whatever is written below Reports lands in the repository's own
        // folder.
        QFile::link(QDir(source).filePath("reports"), QDir(m_dir.path()).filePath("Reports"));
    }
}

ProgramFolder::~ProgramFolder() { platform::setProgramFolder({}); }

QString ProgramFolder::write(const QString& relativePath, const QByteArray& content) const
{
    const QString full = QDir(m_dir.path()).filePath(relativePath);
    // Opening a file does not create its folders, so they are made first; an existing file is
    // overwritten.
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << full.toStdString();
    f.write(content);
    return full;
}

} // namespace testsupport
