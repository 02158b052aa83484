#pragma once
#include <QApplication>
#include <QEvent>

namespace testsupport {

// Texts a clerk types over a whole date box that are no date, each refused whole in these
// words: a day or month that is none, a letter among the digits.
struct DateTypedWrong {
    const char* keys;
    const char* words;
};
inline constexpr DateTypedWrong datesTypedWrong[] = {
    {"13/45/2026", "13/45/2026 is not a date."}, {"1/45/2026", "01/45/2026 is not a date."},
    {"10/45/2026", "10/45/2026 is not a date."}, {"00/10/2026", "00/10/2026 is not a date."},
    {"02/30/2026", "02/30/2026 is not a date."}, {"12/32/2026", "12/32/2026 is not a date."},
    {"12/16/2O26", "12/16/2O26 is not a date."}, {"12/1o6/2026", "12/1o6/2026 is not a date."},
    {"1a/16/2026", "1a/16/2026 is not a date."},
};

// Counts the times a date box's refusal comes up while it lives: a refusal told once, not a
// flash at every key.
struct DateWordsShown : QObject {
    int times = 0;
    DateWordsShown() { qApp->installEventFilter(this); }
    ~DateWordsShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == "lblDateWords")
            ++times;
        return false;
    }
};

} // namespace testsupport
