#pragma once
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A program folder of the test's own for as long as the object lives. With reports set, its
// "Reports" folder is the repository's reports/ (found through DALVO_SOURCE_DIR).
class ProgramFolder {
public:
    explicit ProgramFolder(bool withRepositoryReports = false);
    ~ProgramFolder();
    QString path() const { return m_dir.path(); }
    // Writes a file below the folder (folders made as needed) and returns its full path.
    QString write(const QString& relativePath, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
