#include "db/DateText.h"
#include <gtest/gtest.h>

namespace {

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

} // namespace
