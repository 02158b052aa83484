/*
 * Holds raw cell texts in a table, draws them through a format set per column, and sizes each
 * column from three things: the width it was designed with, its heading in row 0 and its widest
 * value. A text that is set goes from setTextMatrix through fitColumn to refitColumn, which gives
 * the column its fitted width and then lets balance narrow columns until those up to m_keepInView
 * fit the viewport, if they can. Tables with one entry per column carry the state between these
 * steps and must match the column count. Anything that changes how a text is drawn has to go
 * through refitValues, or the widths go stale.
 */
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include <QEvent>
#include <QHelpEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Draws a data cell through its column's format.
class FormatDelegate : public QStyledItemDelegate {
public:
    explicit FormatDelegate(FlexGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base class has just put the item's raw text here. Only the drawn copy is replaced,
        // so TextMatrix still gives back exactly what was set.
        option->text = m_grid->shownText(index.row(), index.column());
    }

private:
    FlexGrid* m_grid;
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setItemDelegate(new FormatDelegate(this));
    // A scroll bar that comes or goes changes the room the columns have.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { balance(); });
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(twipsToPixels(285));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    setRows(2);
    setCols(2);
}

QColor FlexGrid::fromBgr(unsigned bgr)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the 24th are
    // dropped.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void FlexGrid::styleFixed(int row, int col)
{
    auto* it = cell(row, col);
    it->setBackground(palette().button());
    it->setForeground(palette().buttonText());
    // Enabled alone: a fixed cell can be neither selected nor edited.
    it->setFlags(Qt::ItemIsEnabled);
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    auto* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        // The item must be in the table before styleFixed runs: styleFixed calls back into cell(),
        // which would otherwise find nothing and make another item without end.
        setItem(row, col, it);
        if (row < m_fixedRows || col < m_fixedCols)
            styleFixed(row, col);
    }
    return it;
}

// New rows get an item in every cell at once, with the fixed look where it applies. A negative
// count is taken as 0, and shrinking leaves the loop with nothing to do.
void FlexGrid::setRows(int n)
{
    const int old = rowCount();
    setRowCount(std::max(0, n));
    for (int r = old; r < n; ++r)
        for (int c = 0; c < columnCount(); ++c)
            cell(r, c);
}

void FlexGrid::setCols(int n)
{
    n = std::max(0, n);
    const int old = columnCount();
    const auto resizeTables = [this](int count) {
        // -1 marks a column whose width was never set: the fitting leaves it alone and ColWidth
        // reads its actual width. 0 is a column setColWidth has hidden; only a width above 0 is
        // fitted.
        m_designed.resize(size_t(count), -1);
        m_reserve.resize(size_t(count), 0);
        m_valueNeed.resize(size_t(count), 0);
        m_formats.resize(size_t(count));
        m_whole.resize(size_t(count), false);
    };
    // The column tables cover every column at each step: the count's change moves the scroll
    // bars, whose signal balances the columns while it is under way.
    resizeTables(std::max(old, n));
    setColumnCount(n);
    resizeTables(n);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = old; c < n; ++c)
            cell(r, c);
}

void FlexGrid::setFixedRows(int n)
{
    // Kept even when it exceeds the rows there are now: cell() reads it to style the rows made
    // later.
    m_fixedRows = n;
    for (int r = 0; r < std::min(n, rowCount()); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleFixed(r, c);
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = n;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < std::min(n, columnCount()); ++c)
            styleFixed(r, c);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("Subscript out of range");
    auto* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("Subscript out of range");
    cell(row, col)->setText(text);
    // Row 0 is the heading, measured afresh at each fit, so a shorter one can narrow the column. A
    // value lower down can only widen it here.
    if (row == 0)
        refitColumn(col);
    else if (!text.isEmpty())
        fitColumn(col, textNeed(shownText(row, col)));
}

void FlexGrid::setColFormat(int col, ColFormat format)
{
    if (col < 0 || size_t(col) >= m_formats.size())
        return;
    m_formats[size_t(col)] = std::move(format);
    // The same values may now show longer or shorter, so they are measured again. The items
    // themselves have not changed, hence the explicit repaint.
    refitValues(col);
    viewport()->update();
}

QString FlexGrid::shownText(int row, int col) const
{
    auto* it = item(row, col);
    const QString text = it ? it->text() : QString();
    // A format is never called with an empty text or one from a fixed row, so it need not handle
    // either.
    if (row < m_fixedRows || col < 0 || size_t(col) >= m_formats.size() || !m_formats[size_t(col)] || text.isEmpty())
        return text;
    return m_formats[size_t(col)](text);
}

// The width a cell needs to show the text whole: the delegate's own width for it (the text,
// its margins on both sides and a pixel of its own) and the grid line. A pixel less and the
// delegate cuts the text with "...".
int FlexGrid::textNeed(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // For example, an advance of 40.3 with a style margin of 2 gives 41 + 2 * 3 + 1 + 1 = 49
    // pixels.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 2 * margin + 1 + 1;
}

// Raises the column's recorded need, never lowers it. With a reserve of 20, a text of 60 records
// 80; a later one of 50 comes to 70 and changes nothing. Columns without a designed width are
// passed over, which is why setColWidth measures their values again.
void FlexGrid::fitColumn(int col, int need)
{
    const size_t c = size_t(col);
    if (c >= m_designed.size() || m_designed[c] <= 0 || need + m_reserve[c] <= m_valueNeed[c])
        return;
    m_valueNeed[c] = need + m_reserve[c];
    refitColumn(col);
}

int FlexGrid::fittedWidth(int col) const
{
    const size_t c = size_t(col);
    const int designed = m_designed[c];
    const int heading = rowCount() > 0 ? textNeed(TextMatrix(0, col)) : 0;
    // A long value may stretch a column only up to kValueWidthSlack times its designed width,
    // unless the column is marked whole. The heading has no such limit.
    const int value = m_whole[c] ? m_valueNeed[c] : std::min(m_valueNeed[c], int(designed * kValueWidthSlack));
    return std::max({designed, heading, value});
}

void FlexGrid::refitColumn(int col)
{
    const size_t c = size_t(col);
    if (c >= m_designed.size() || m_designed[c] <= 0)
        return;
    const int shown = fittedWidth(col);
    if (columnWidth(col) != shown)
        setColumnWidth(col, shown);
    // The fitted width just set is only the starting point when there are giving columns: balance
    // may cut it again.
    balance();
}

void FlexGrid::setColWhole(int col)
{
    if (col < 0 || size_t(col) >= m_whole.size())
        return;
    m_whole[size_t(col)] = true;
    refitColumn(col);
}

// The columns from 0 to keepInView are to fit the viewport together, and those in cols are cut for
// it. A column is to be named once, since each naming adds to the width wanted.
void FlexGrid::setGivingColumns(std::vector<int> cols, int keepInView)
{
    m_givers = std::move(cols);
    m_keepInView = keepInView;
    balance();
}

// What a column needs at least: its heading and its widest value (with an editor's room) whole.
int FlexGrid::ownNeed(int col) const
{
    const int heading = rowCount() > 0 ? textNeed(TextMatrix(0, col)) : 0;
    // Neither the designed width nor the slack limit counts here, so this can be more than
    // fittedWidth.
    return std::max(heading, m_valueNeed[size_t(col)]);
}

void FlexGrid::balance()
{
    // Setting a width can move the scroll bars, whose signal calls this again in the middle of the
    // work; the flag turns that call away.
    if (m_balancing)
        return;
    const int last = std::min(m_keepInView, columnCount() - 1);
    const auto sized = [this](int c) { return !isColumnHidden(c) && m_designed[size_t(c)] > 0; };
    std::vector<int> givers;
    for (int g : m_givers)
        if (g >= 0 && g <= last && sized(g))
            givers.push_back(g);
    if (givers.empty())
        return;
    const auto giving = [&givers](int c) { return std::find(givers.begin(), givers.end(), c) != givers.end(); };
    m_balancing = true;
    int others = 0;
    int spare = 0; // what the others hold beyond their own texts
    for (int c = 0; c <= last; ++c)
        if (!giving(c) && !isColumnHidden(c)) {
            // A column with no designed width counts as wide as it stands and has nothing to give.
            others += sized(c) ? fittedWidth(c) : columnWidth(c);
            spare += sized(c) ? std::max(0, fittedWidth(c) - ownNeed(c)) : 0;
        }
    int want = 0;
    for (int g : givers)
        want += fittedWidth(g);
    // The givers' texts come first: the others give up what they hold beyond their own texts,
    // each in proportion, before a giver is cut.
    const int lack = std::clamp(want - (viewport()->width() - others), 0, spare);
    int given = 0;
    // Each column gives its share of what is still lacking, so rounding never loses a pixel: a
    // lack of 30 over spares of 30 and 20 takes 18, then the remaining 12. The loop runs with no
    // lack too, which gives back widths an earlier, narrower viewport took.
    for (int c = 0, left = spare; c <= last; ++c)
        if (!giving(c) && sized(c)) {
            const int own = std::max(0, fittedWidth(c) - ownNeed(c));
            const int take = left > 0 ? int(std::lround(double(lack - given) * own / left)) : 0;
            left -= own;
            given += take;
            if (columnWidth(c) != fittedWidth(c) - take)
                setColumnWidth(c, fittedWidth(c) - take);
        }
    shareAmongGivers(givers, viewport()->width() - (others - given));
    m_balancing = false;
}

void FlexGrid::shareAmongGivers(const std::vector<int>& givers, int room)
{
    struct Giver {
        // For each giver least <= heading <= keep <= want: half the designed width or a whole
        // column's need, then the heading whole, then the values whole as well, then the fitted
        // width.
        int col, want, keep, heading, least, width;
    };
    std::vector<Giver> gs;
    int want = 0;
    int keep = 0;
    int headings = 0;
    for (int g : givers) {
        const int fitted = fittedWidth(g);
        // A column whose values show whole never gives what they need: the grid scrolls instead.
        const int least = std::min(fitted, std::max(m_designed[size_t(g)] / 2, m_whole[size_t(g)] ? ownNeed(g) : 0));
        const int heading = std::max(least, rowCount() > 0 ? textNeed(TextMatrix(0, g)) : 0);
        // The limits cannot cross, as clamp requires: the fitted width already covers the heading.
        // Designed 100, heading 40 and values 70 give least 50, heading 50, keep 70 and want 100.
        const int kept = std::clamp(ownNeed(g), heading, fitted);
        gs.push_back({g, fitted, kept, heading, least, fitted});
        want += fitted;
        keep += kept;
        headings += heading;
    }
    if (want > room && keep <= room) {
        // What the givers hold beyond their texts, each in proportion.
        int lack = want - room;
        int left = want - keep;
        // Wants of 100 and 120 with keeps of 70 and 110 in a room of 200 lack 20: the first gives
        // 20 * 30 / 40 = 15, the second the last 5, leaving 85 and 115.
        for (Giver& g : gs) {
            const int own = g.want - g.keep;
            const int take = left > 0 ? int(std::lround(double(lack) * own / left)) : 0;
            left -= own;
            lack -= take;
            g.width = g.want - take;
        }
    } else if (want > room) {
        // Then their values, the widest first: every one wider than a common width is cut to it,
        // their headings kept whole while there is room for them.
        const bool headingsWhole = headings <= room;
        const auto floor = [headingsWhole](const Giver& g) { return headingsWhole ? g.heading : g.least; };
        const auto total = [&](int cut) {
            int sum = 0;
            for (const Giver& g : gs)
                sum += std::max(floor(g), std::min(g.keep, cut));
            return sum;
        };
        int low = 0;
        int high = 0;
        for (const Giver& g : gs)
            high = std::max(high, g.keep);
        // Finds the largest common width whose total fits. Keeps of 120, 60 and 40 in a room of
        // 180 settle at 80, and only the first is cut. Rounding mid up is what ends the search
        // when low and high are neighbours. If even the floors exceed the room, low stays 0, each
        // giver stands at its floor and the grid scrolls.
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (total(mid) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        int left = room - total(low);
        for (Giver& g : gs) {
            g.width = std::max(floor(g), std::min(g.keep, low));
            // The pixels the common width leaves over go to values still cut.
            if (left > 0 && g.width < g.keep && g.width == low) {
                ++g.width;
                --left;
            }
        }
    }
    for (const Giver& g : gs)
        if (columnWidth(g.col) != g.width)
            setColumnWidth(g.col, g.width);
}

// Measures again the values a column already holds, as later ones are measured when set.
void FlexGrid::refitValues(int col)
{
    if (col < 0 || size_t(col) >= m_valueNeed.size())
        return;
    int widest = 0;
    for (int r = m_fixedRows; r < rowCount(); ++r)
        if (auto* it = item(r, col); it && !it->text().isEmpty())
            widest = std::max(widest, textNeed(shownText(r, col)));
    // The reserve is added only where there is a value to edit. Being a fresh measure, this can
    // lower the need, which fitColumn cannot.
    m_valueNeed[size_t(col)] = widest ? widest + m_reserve[size_t(col)] : 0;
    refitColumn(col);
}

void FlexGrid::changeEvent(QEvent* e)
{
    QTableWidget::changeEvent(e);
    // Text widths depend on the font and cell margins on the style, so every recorded need is out
    // of date after either changes.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        for (int c = 0; c < columnCount(); ++c)
            refitValues(c);
}

void FlexGrid::setColReserve(int col, int pixels)
{
    if (col < 0 || size_t(col) >= m_reserve.size())
        return;
    m_reserve[size_t(col)] = std::max(0, pixels);
    refitValues(col);
}

// With no current cell the row reads as 0, and so does the column below; setting one of them then
// puts the other at 0.
int FlexGrid::Row() const { return currentRow() < 0 ? 0 : currentRow(); }
void FlexGrid::setRow(int row) { setCurrentCell(row, Col()); }
int FlexGrid::Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }
void FlexGrid::setCol(int col) { setCurrentCell(Row(), col); }

// Gives the designed width, not the one on screen, so fitting and balancing never show in what a
// caller reads back.
int FlexGrid::ColWidth(int col) const
{
    if (col >= 0 && size_t(col) < m_designed.size() && m_designed[size_t(col)] >= 0)
        return pixelsToTwips(m_designed[size_t(col)]);
    return pixelsToTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    const size_t c = size_t(col);
    // Zero or less hides the column, and a later positive width brings it back.
    if (twips <= 0) {
        m_designed[c] = 0;
        setColumnWidth(col, 0);
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    // Recorded before the width is set, because that can set off balance, which reads it.
    m_designed[c] = twipsToPixels(twips);
    setColumnWidth(col, m_designed[c]);
    refitValues(col);
    balance();
}
int FlexGrid::RowHeight(int row) const { return pixelsToTwips(rowHeight(row)); }
void FlexGrid::setRowHeight(int row, int twips) { QTableWidget::setRowHeight(row, twipsToPixels(twips)); }

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    for (int r = m_fixedRows; r < rowCount(); ++r)
        cell(r, col)->setTextAlignment(a | Qt::AlignVCenter);
    // Kept as a property, "colAlign3" for column 3, so that AddItem can align rows added later.
    setProperty(("colAlign" + QString::number(col)).toLatin1(), int(a));
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    return Qt::Alignment(property(("colAlign" + QString::number(col)).toLatin1()).toInt());
}

QColor FlexGrid::CellBackColor() const { return cellBackColorAt(Row(), Col()); }
void FlexGrid::setCellBackColor(const QColor& c) { setCellBackColorAt(Row(), Col(), c); }
QColor FlexGrid::CellForeColor() const
{
    auto* it = item(Row(), Col());
    return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : palette().text().color();
}
void FlexGrid::setCellForeColor(const QColor& c) { cell(Row(), Col())->setForeground(c); }
QColor FlexGrid::cellBackColorAt(int row, int col) const
{
    auto* it = item(row, col);
    // Reading makes no item: a missing cell, or one without a brush of its own, answers with the
    // palette's colour.
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : palette().base().color();
}
void FlexGrid::setCellBackColorAt(int row, int col, const QColor& c) { cell(row, col)->setBackground(c); }
void FlexGrid::setRowBackColor(int row, const QColor& c)
{
    for (int col = m_fixedCols; col < columnCount(); ++col)
        cell(row, col)->setBackground(c);
}

QRect FlexGrid::cellRect(int row, int col) const { return visualRect(model()->index(row, col)); }

QRect FlexGrid::cellRectInParent(int row, int col) const
{
    QRect r = cellRect(row, col);
    // The cell's place is in viewport coordinates, and mapTo needs an ancestor to map to. A grid
    // without a parent answers in its own coordinates.
    r.moveTopLeft(viewport()->mapTo(parentWidget() ? parentWidget() : const_cast<FlexGrid*>(this), r.topLeft()));
    return r;
}

void FlexGrid::AddItem(const QStringList& cells)
{
    const int r = rowCount();
    setRows(r + 1);
    // Texts beyond the last column are dropped. They go through setTextMatrix so that the columns
    // widen for them.
    for (int c = 0; c < std::min<int>(cells.size(), columnCount()); ++c)
        setTextMatrix(r, c, cells[c]);
    for (int c = 0; c < columnCount(); ++c) {
        // 0 means no alignment was set for the column, and the cell keeps the one cell() gave it.
        const int a = property(("colAlign" + QString::number(c)).toLatin1()).toInt();
        if (a)
            cell(r, c)->setTextAlignment(Qt::Alignment(a) | Qt::AlignVCenter);
    }
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    // Before the signal, so that whoever answers it finds the columns at their new widths.
    balance();
    emit resized();
}

void FlexGrid::RemoveItem(int row) { removeRow(row); }

QString FlexGrid::cutText(int row, int col) const
{
    const QString text = shownText(row, col);
    // Uses the same measure as the fitting, so a column at its full need is never reported as cut.
    return !text.isEmpty() && columnWidth(col) < textNeed(text) ? text : QString();
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // A text its column cuts shows whole under the pointer.
        const auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex at = indexAt(help->pos());
        const QString text = at.isValid() ? cutText(at.row(), at.column()) : QString();
        if (!text.isEmpty()) {
            // The cell's rectangle makes the tip go away once the pointer leaves the cell.
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(at));
            return true;
        }
    }
    return QTableWidget::viewportEvent(e);
}

// The same width rule for a table view that is no FlexGrid. It measures what the view holds at the
// call and records nothing, so later data needs another call.
void setDesignedColumnWidth(QTableView& view, int col, int twips)
{
    const int designed = twipsToPixels(twips);
    const int heading = view.horizontalHeader()->isHidden() ? 0 : view.horizontalHeader()->sectionSizeHint(col);
    // The cast is needed because QTableView makes this method protected, while the base class has
    // it public.
    const int value = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(col);
    view.setColumnWidth(col, std::max({designed, heading, std::min(value, int(designed * kValueWidthSlack))}));
}
// Leaves the fixed rows with their texts; the columns' recorded needs stay until they are measured
// again.
void FlexGrid::clearData() { setRows(m_fixedRows); }

// An empty grid has no row at the top edge (-1) and answers 0.
int FlexGrid::TopRow() const { return rowAt(0) < 0 ? 0 : rowAt(0); }
void FlexGrid::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollToItem(cell(row, 0), QAbstractItemView::PositionAtTop);
}

} // namespace platform
