#pragma once
// The main window's rules that need no widget: the work list's headings and column widths
// per list mode, what a click on a tree node switches, and where the panes go.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace worklist {

// Headings of a grid's first columns with their alignment, as a header format such as
// "<Hospital # |>Amount" gives them ("<" left, ">" right; blanks belong to the heading).
struct HeaderFormat {
    QStringList headings;
    QList<Qt::Alignment> alignments;
};
HeaderFormat parseHeaderFormat(const QString& format);

// What emptying the grid puts up for a list mode: the headings and the width of each column
// in twips, U being a sixth of the grid's width. A mode other than 1, 2 or 3 gives nothing.
struct ListHeader {
    HeaderFormat format;
    QList<int> widths;
    // The patient lists keep their station in view, the patient's name being the column that
    // gives (-1: none, the list scrolls).
    int givingColumn = -1;
    int keptInView = -1;
};
ListHeader clearGridHeader(int listMode, bool merova, int gridWidthTwips);
// The header a splitter drag re-applies: the same widths under slightly different texts.
ListHeader dragHeader(int listMode, bool merova, int gridWidthTwips);
// Widths of the station-returns list: nine columns, the last three hidden (0).
QList<int> returnsListWidths(int gridWidthTwips);

// What a click on a tree node does to the commands and the list mode. Process stays as it
// is when not set (the process menu item is always switched off first); the toolbar's revoke
// is on under the unpaid lists only.
struct NodeCommands {
    bool pending = false;
    bool autoDispense = false;
    std::optional<bool> process;
    bool revoke = false;
    int listMode = 1;
};
NodeCommands nodeClickCommands(const QString& key, const QString& parentKey);

// The six cash lists: paid, unpaid and revoked assessments, current and previous.
bool isCashList(const QString& key);

// The panes of the window's work area, in twips inside that area.
struct PaneInput {
    int width = 0;  // the work area's inner width
    int height = 0; // its inner height
    int categoryWidth = 4755;
    int gripWidth = 75;
    int searchWidth = 2625;
    bool movrel = false;
    int bannerHeight = 495; // room kept under the list for client MOVREL's banner
};
struct PaneRects {
    QRect category, tree, list, grid, grip;
    QPoint search; // top left of the search panel, just left of the list
    QPoint banner; // top left of client MOVREL's banner
};
PaneRects fitControls(const PaneInput& in);
// Where the dragged splitter bar may stop: between a quarter and half of the window's width.
int limitSplitter(int barLeft, int outerWidth);
// Left edge of the alert panel on the toolbar: right-aligned, but never left of 13230.
int blinksLeft(int blinksWidth, int outerWidth);

} // namespace worklist
