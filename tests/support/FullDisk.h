#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace testsupport {

// For as long as the object lives, the disk takes no more than `bytes` of any one file of this
// process, as a full disk, share or stick takes nothing past what it has room for: a write past
// that is refused (EFBIG where a full disk gives ENOSPC) and the signal it raises is ignored.
// Files a writer makes for itself elsewhere (a temporary file) meet the same limit.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_was);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = m_was;
        full.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_was{};
    void (*m_signal)(int) = nullptr;
};

// An export's name, with `standing` at it (empty: nothing stands there), and the folder's files
// as they were before the export: a failed export leaves both as they were.
class ExportNotWritten {
public:
    ExportNotWritten(const QString& path, const QByteArray& standing)
        : m_path(path)
        , m_standing(standing)
    {
        QFile::remove(path);
        QFile f(path);
        if (!standing.isEmpty())
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(standing) == standing.size());
        m_before = files();
    }
    // The words that tell it.
    QString told() const
    {
        return "The report was not exported: " + QDir::toNativeSeparators(m_path) + " cannot be written.";
    }
    void expectNothingLost() const
    {
        EXPECT_EQ(files(), m_before);
        QFile f(m_path);
        if (m_standing.isEmpty()) {
            EXPECT_FALSE(f.exists());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == m_standing) << "the file replaced is not as it was";
    }

private:
    QStringList files() const { return QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden); }
    QString m_path;
    QByteArray m_standing;
    QStringList m_before;
};

} // namespace testsupport
