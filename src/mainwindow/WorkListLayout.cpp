/*
 * Turns a list mode, a grid width, pane measures or a tree node's keys into plain values for the
 * window to apply. clearGridHeader and dragHeader share one path: modeFormat picks the heading
 * text, header() parses it and pairs it with the widths of modeWidths. The node, pane and splitter
 * rules stand alone. No function keeps state between calls, so they may be called in any order.
 */
#include "mainwindow/WorkListLayout.h"
#include "shared/Numbers.h"
#include <algorithm>

namespace worklist {
namespace {

int times(double factor, int u) { return int(numbers::roundHalfEven(factor * u)); }

// Widths shared by emptying the grid and by a splitter drag.
QList<int> modeWidths(int listMode, bool merova, int gridWidthTwips)
{
    const int u = int(numbers::roundHalfEven(gridWidthTwips / 6.0));
    switch (listMode) {
    case 1:
        // With a grid 9000 wide, u is 1500 and the columns come to 1500, 1500, 3750, 1000, 1500
        // and 1500. That is 10750, more than the grid holds, which is why header() names a giving
        // column for this mode.
        return {u, u, times(2.5, u), times(1 / 1.5, u), u, u};
    case 2:
        return {300, u, times(3, u), times(2, u), times(2, u), times(2, u), times(2, u), times(2, u)};
    case 3: {
        QList<int> w{u + 500, times(2, u), times(2, u), u, u, times(2, u), times(2, u), u};
        // The extra width must go in front, because modeFormat puts its blank heading first for
        // the same case; otherwise each width would land one column too early.
        if (merova)
            w.prepend(300);
        return w;
    }
    default:
        return {};
    }
}

ListHeader header(const QString& format, int listMode, bool merova, int gridWidthTwips)
{
    ListHeader h{parseHeaderFormat(format), modeWidths(listMode, merova, gridWidthTwips)};
    // Both indexes count from 0. The drag text stops after Room, yet column 4 is still named here.
    if (listMode == 1) {
        h.givingColumn = 2; // Patient Name
        h.keptInView = 4;   // Station
    }
    return h;
}

} // namespace

HeaderFormat parseHeaderFormat(const QString& format)
{
    HeaderFormat f;
    // Empty parts are kept, so a heading's position stays its column number. "<Patient |>Amount "
    // gives "Patient " left and "Amount " right; a part without a mark is left-aligned whole.
    for (const QString& part : format.split('|')) {
        Qt::Alignment a = Qt::AlignLeft;
        QString text = part;
        if (text.startsWith('<') || text.startsWith('>')) {
            a = text.startsWith('>') ? Qt::AlignRight : Qt::AlignLeft;
            text = text.mid(1);
        }
        f.headings << text;
        f.alignments << a;
    }
    return f;
}

namespace {
// The header texts of each mode; the patient list's fourth heading and the items' amount
// differ between emptying the grid and a splitter drag.
QString modeFormat(int listMode, bool merova, bool dragged)
{
    switch (listMode) {
    case 1:
        return dragged ? "<Hospital # |<Admission # |<Patient Name |<Room"
                       : "<Hospital # |<Admission # |<Patient Name |<Room    |<Station";
    case 2:
        return "<  |<OR # |<Patient |<Cashier |<Assessed by |<Paid |<Assessed";
    case 3:
        // The QString around the first choice makes each + a string concatenation; two bare
        // literals could not be added.
        return QString(merova ? "<  |" : "") + "<Assessment # |<Patient |<Item |<Quantity |" + (dragged ? ">" : "<") +
               "Amount |<Assessed by|<Assessed";
    default:
        return {};
    }
}
} // namespace

ListHeader clearGridHeader(int listMode, bool merova, int gridWidthTwips)
{
    // Other modes must stop here: the parser returns one heading even for a text without '|', so
    // the result would not be empty.
    if (listMode < 1 || listMode > 3)
        return {};
    return header(modeFormat(listMode, merova, false), listMode, merova, gridWidthTwips);
}

ListHeader dragHeader(int listMode, bool merova, int gridWidthTwips)
{
    if (listMode < 1 || listMode > 3)
        return {};
    return header(modeFormat(listMode, merova, true), listMode, merova, gridWidthTwips);
}

QList<int> returnsListWidths(int gridWidthTwips)
{
    // The visible columns add up to eight sevenths: a grid 7000 wide gives w = 1000 and 8000 of
    // columns, so the list scrolls sideways.
    const int w = int(numbers::roundHalfEven(gridWidthTwips / 7.0));
    return {w, w, w, 3 * w, w, w, 0, 0, 0};
}

NodeCommands nodeClickCommands(const QString& key, const QString& parentKey)
{
    // Under "_3.2" this yields revoke on, process off, list mode 3 and autoDispense on. Under "_3"
    // process stays unset, so the caller leaves it alone.
    NodeCommands c;
    // The toolbar's revoke acts on an unpaid list only.
    c.revoke = parentKey == "_3.2";
    if (key == "_0")
        return c;
    if (parentKey == "_3") {
        c.listMode = 2;
    } else if (parentKey == "_3.1") {
        c.process = true;
        c.listMode = 2;
    } else if (parentKey == "_3.2") {
        c.process = false;
        c.listMode = 3;
    } else if (parentKey == "_3.3") {
        c.process = false;
        c.listMode = 3;
    }
    // The patient lists (and the stations under "By Station") may be processed; the cash
    // lists belong to the automatic command.
    if (parentKey == "_1" || parentKey == "_2" || parentKey == "_5" || parentKey.left(2) == "_1")
        c.pending = true;
    else if (parentKey.left(2) == "_3")
        c.autoDispense = true;
    return c;
}

PaneRects fitControls(const PaneInput& in)
{
    PaneRects r;
    r.category = QRect(10, 0, in.categoryWidth, in.height - 100);
    r.tree = QRect(50, 250, r.category.width() - 100, r.category.height() - 300);
    const int listHeight = r.category.height() - (in.movrel ? in.bannerHeight : 0);
    // The sums use left + width because QRect::right() is one less. For a width of 15000, a height
    // of 9000 and the default measures without movrel, the list starts at 4820 and is 10170 by
    // 8900, leaving a grid of 10050 by 8600.
    r.list = QRect(r.category.left() + r.category.width() + in.gripWidth - 20, r.category.top(),
                   in.width - r.category.width() - 75, listHeight);
    r.grid = QRect(50, 250, r.list.width() - 120, r.list.height() - 300);
    r.grip = QRect(r.category.left() + r.category.width(), r.category.top() + 100, in.gripWidth, r.category.height() - 100);
    r.search = QPoint(r.list.left() - in.searchWidth, r.list.top());
    r.banner = QPoint(r.list.left(), r.list.height());
    return r;
}

int limitSplitter(int barLeft, int outerWidth)
{
    // With an outer width of 15000 the bar stays within 3750 and 7500, so 3000 becomes 3750.
    if (barLeft < outerWidth / 4)
        return outerWidth / 4;
    if (barLeft > outerWidth / 2)
        return outerWidth / 2;
    return barLeft;
}

int blinksLeft(int blinksWidth, int outerWidth)
{
    // A panel 3435 wide starts at 14565 in an outer width of 18000; at 16000 it stays at 13230 and
    // runs past the edge.
    return blinksWidth + 13230 >= outerWidth ? 13230 : outerWidth - blinksWidth;
}

bool isCashList(const QString& key)
{
    // Compares the node's own key, whereas nodeClickCommands decides mostly by the parent's.
    return key == "_3.1.1" || key == "_3.1.2" || key == "_3.2.1" || key == "_3.2.2" || key == "_3.3.1" || key == "_3.3.2";
}

} // namespace worklist
