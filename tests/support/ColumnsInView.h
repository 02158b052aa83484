#pragma once
// Whether a list shows every column in its view, with no horizontal scroll bar needed.
#include "platform/FlexGrid.h"
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace testsupport {

// The width the shown columns take past the list's view; 0 when every column is in view.
inline int widthPastView(const QTableView& list)
{
    int columns = 0;
    for (int c = 0; c < list.model()->columnCount(); ++c)
        if (!list.isColumnHidden(c))
            columns += list.columnWidth(c);
    return std::max(0, columns - list.viewport()->width());
}

// Every column in the grid's view, no scroll bar, and every heading (row 0) whole.
inline void expectEveryColumnInView(const platform::FlexGrid& grid)
{
    EXPECT_EQ(widthPastView(grid), 0);
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < grid.Cols(); ++c)
        EXPECT_GE(grid.columnWidth(c), QFontMetrics(grid.font()).horizontalAdvance(grid.TextMatrix(0, c))) << c;
}

} // namespace testsupport
