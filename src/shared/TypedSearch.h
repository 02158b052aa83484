#pragma once
// A list searched as the clerk types, at each change of its box. A search that fails lists
// nobody. One that meets the server away is told once the typing pauses, never between two
// letters (a box coming at a letter would take the letters that follow), and the typing then
// searches no more until the clerk asks again (Enter, a button): that search runs at once, and
// an outage it meets is told at once.
#include "platform/AppError.h"
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class TypedSearch : public QObject {
public:
    // `search` lists what a text finds and lets out what it meets; `clear` empties the list.
    TypedSearch(QObject* parent, std::function<void(const QString&)> search, std::function<void()> clear);

    // A change of the box's text: a failure other than the server away is let out.
    void typed(const QString& text);
    // The clerk asks: every failure is let out, the server away too, for the caller to tell.
    void asked(const QString& text);
    // A search the server stopped, not asked again since.
    bool stopped() const { return m_stopped; }
    // The list closed: nothing more is told.
    void cancel();

private:
    void run(const QString& text, bool typing);

    std::function<void(const QString&)> m_search;
    std::function<void()> m_clear;
    QTimer m_pause;
    std::optional<platform::AppError> m_away;
    bool m_stopped = false;
};
