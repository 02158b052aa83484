#include "shared/TypedSearch.h"

namespace {
// How long the typing stops before an outage met while typing is told.
constexpr int kTypingPauseMs = 700;
}

TypedSearch::TypedSearch(QObject* parent, std::function<void(const QString&)> search, std::function<void()> clear)
    : QObject(parent)
    , m_search(std::move(search))
    , m_clear(std::move(clear))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        if (const std::optional<platform::AppError> away = std::exchange(m_away, std::nullopt))
            platform::tellOutsideFailure(*away);
    });
}

void TypedSearch::typed(const QString& text)
{
    if (!m_stopped) {
        run(text, true);
        return;
    }
    // The clerk still types: told once the typing pauses.
    if (m_away)
        m_pause.start();
}

void TypedSearch::asked(const QString& text) { run(text, false); }

void TypedSearch::cancel()
{
    m_pause.stop();
    m_away.reset();
}

void TypedSearch::run(const QString& text, bool typing)
{
    cancel();
    m_stopped = false;
    try {
        m_search(text);
    } catch (...) {
        const platform::AppError e = platform::currentError();
        // No row of an earlier search is left to pick.
        m_clear();
        if (!platform::isOutsideFailure(e))
            throw e;
        m_stopped = true;
        if (!typing)
            throw e;
        m_away = e;
        m_pause.start();
    }
}
