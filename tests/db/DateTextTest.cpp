/*
 * Checks date text in two directions: text typed or picked in a dialog becomes the start and end
 * of a range, and stored text becomes a date and time. Both tests walk a table of cases, so a new
 * format needs only a new row. Text that is no date must give an empty result, not a guessed one.
 */
#include "db/DateText.h"
#include "db/ServerFunctions.h"
#include <gtest/gtest.h>

namespace {

// A bare date spans its whole day, while a text with a time gives that same second for both ends,
// its fraction dropped. Month comes first, so 13/12/2026 gives empty ends rather than 13 December.
TEST(DateTextTest, DatesAsTheDialogsHandThemOverCoverTheirDayOrTheirMoment)
{
    const struct {
        QString text;
        QString start;
        QString end;
    } cases[] = {
        {"12/13/2026", "2026-12-13 00:00:00", "2026-12-13 23:59:59"},
        {" 3/1/2025 ", "2025-03-01 00:00:00", "2025-03-01 23:59:59"},
        {"03.01.2025", "2025-03-01 00:00:00", "2025-03-01 23:59:59"},
        {"12/13/26", "2026-12-13 00:00:00", "2026-12-13 23:59:59"},
        {"2026-12-13", "2026-12-13 00:00:00", "2026-12-13 23:59:59"},
        {"03/01/2025 23:59:59.99", "2025-03-01 23:59:59", "2025-03-01 23:59:59"},
        {"12/13/2026 2:05 PM", "2026-12-13 14:05:00", "2026-12-13 14:05:00"},
        {"2026-12-13 08:15:00", "2026-12-13 08:15:00", "2026-12-13 08:15:00"},
        {"13/12/2026", "", ""},
        {"gauze", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(db::rangeStart(c.text), c.start);
        EXPECT_EQ(db::rangeEnd(c.text), c.end);
    }
}

TEST(DateTextTest, StoredDatesReadFromTheirText)
{
    const struct {
        QString stored;
        // A fraction is read as decimal: ".5" is 500 ms, not 5.
        QString read; // empty: no date
    } cases[] = {
        {"2026-12-13 08:15:07", "2026-12-13 08:15:07.000"},
        {"2026-12-13 08:15:07.250", "2026-12-13 08:15:07.250"},
        {"2026-12-13 08:15:07.5", "2026-12-13 08:15:07.500"},
        {"2026-12-13T23:59:59", "2026-12-13 23:59:59.000"},
        {"2026-12-13 08:15", "2026-12-13 08:15:00.000"},
        {" 2026-12-13 ", "2026-12-13 00:00:00.000"},
        {"2026-02-30 08:15:07", ""},
        {"2026-12-13 24:00:00", ""},
        {"2026-12-13 08:15:07.1234", ""},
        {"12/13/2026", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const db::DbDateTime parts = db::readDbDateTime(c.stored);
        const QDateTime dt = db::fromDbDateTime(c.stored);
        // Both readers must agree on every row; an invalid result becomes a null QString, which
        // compares equal to "".
        EXPECT_EQ(parts.isValid() ? parts.date.toString(u"yyyy-MM-dd") + ' ' + parts.time.toString(u"HH:mm:ss.zzz") : QString(),
                  c.read);
        EXPECT_EQ(dt.isValid() ? dt.toString(u"yyyy-MM-dd HH:mm:ss.zzz") : QString(), c.read);
    }
    EXPECT_FALSE(db::readDbDateTime(QVariant()).isValid());
}

} // namespace
