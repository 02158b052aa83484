#pragma once
// What the desk writes to its log (qWarning and the like) while one of these lives, as a test
// reads it.
#include <QString>
#include <QtGlobal>

namespace testsupport {

class CapturedLog {
public:
    CapturedLog()
        : m_previous(qInstallMessageHandler(&CapturedLog::keep))
    {
        kept().clear();
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QString text() const { return kept(); }

private:
    static QString& kept()
    {
        static QString text;
        return text;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message) { kept() += message + u'\n'; }
    QtMessageHandler m_previous;
};

} // namespace testsupport
