#pragma once
// Whether a list shows every column in its view, with no horizontal scroll bar needed.
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace testsupport {

// The width the shown columns (up to `last`; -1: all) take past the list's view; 0 when every
// one is in view.
inline int widthPastView(const QTableView& list, int last = -1)
{
    int columns = 0;
    for (int c = 0; c < (last < 0 ? list.model()->columnCount() : last + 1); ++c)
        if (!list.isColumnHidden(c))
            columns += list.columnWidth(c);
    return std::max(0, columns - list.viewport()->width());
}

// The width a cell needs to show its text whole: what the grid's delegate asks for it, and the
// grid line.
inline int wholeWidth(const platform::FlexGrid& grid, int row, int col)
{
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QModelIndex cell = grid.model()->index(row, col);
    return grid.itemDelegate()->sizeHint(option, cell).width() + (grid.showGrid() ? 1 : 0);
}

// Every column in the grid's view with no scroll bar (but those hidden by design), every heading
// (row 0) whole, the values of
// every column but those that give up width cut no more than the design cuts them (whole up to
// half as wide again as designed), and each value cut on screen whole in its tooltip (a
// window's own tip may follow it on the lines below). Where the design places the columns
// after `lastInView` past the view, those up to it are in view with the grid scrolled to its
// start, and the others are left as designed.
inline void expectEveryColumnInView(const platform::FlexGrid& grid, const std::vector<int>& givingColumns, int lastInView = -1)
{
    EXPECT_EQ(widthPastView(grid, lastInView), 0);
    if (widthPastView(grid) == widthPastView(grid, lastInView))
        EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    for (int c = 0; c < (lastInView < 0 ? grid.Cols() : lastInView + 1); ++c) {
        if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0)
            continue; // hidden by design
        const bool giving = std::find(givingColumns.begin(), givingColumns.end(), c) != givingColumns.end();
        const int designed = int(platform::twipsToPixels(grid.ColWidth(c)) * platform::kValueWidthSlack);
        for (int r = 0; r < (giving ? 1 : grid.Rows()); ++r)
            if (!grid.TextMatrix(r, c).isEmpty())
                EXPECT_GE(grid.columnWidth(c), r == 0 ? wholeWidth(grid, r, c) : std::min(wholeWidth(grid, r, c), designed))
                    << grid.TextMatrix(r, c).toStdString();
        for (int r = 1; r < grid.Rows(); ++r) {
            const QRect cell = grid.cellRect(r, c);
            if (grid.columnWidth(c) >= wholeWidth(grid, r, c) || !grid.viewport()->rect().contains(cell.center()))
                continue;
            QHelpEvent hover(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(grid.viewport(), &hover);
            const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
            EXPECT_EQ(tip.section('\n', 0, grid.shownText(r, c).count('\n')).toStdString(), grid.shownText(r, c).toStdString())
                << "row " << r << ", column " << c;
            QToolTip::hideText();
        }
    }
}

} // namespace testsupport
