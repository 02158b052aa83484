#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include <QHeaderView>
#include <QScrollBar>

namespace platform {

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(parent)
{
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
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void FlexGrid::styleFixed(int row, int col)
{
    auto* it = cell(row, col);
    it->setBackground(palette().button());
    it->setForeground(palette().buttonText());
    it->setFlags(Qt::ItemIsEnabled);
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    auto* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        setItem(row, col, it);
        if (row < m_fixedRows || col < m_fixedCols)
            styleFixed(row, col);
    }
    return it;
}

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
    const int old = columnCount();
    setColumnCount(std::max(0, n));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = old; c < n; ++c)
            cell(r, c);
}

void FlexGrid::setFixedRows(int n)
{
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
}

int FlexGrid::Row() const { return currentRow() < 0 ? 0 : currentRow(); }
void FlexGrid::setRow(int row) { setCurrentCell(row, Col()); }
int FlexGrid::Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }
void FlexGrid::setCol(int col) { setCurrentCell(Row(), col); }

int FlexGrid::ColWidth(int col) const { return pixelsToTwips(columnWidth(col)); }
void FlexGrid::setColWidth(int col, int twips)
{
    if (twips <= 0) {
        setColumnWidth(col, 0);
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, twipsToPixels(twips));
    }
}
int FlexGrid::RowHeight(int row) const { return pixelsToTwips(rowHeight(row)); }
void FlexGrid::setRowHeight(int row, int twips) { QTableWidget::setRowHeight(row, twipsToPixels(twips)); }

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    for (int r = m_fixedRows; r < rowCount(); ++r)
        cell(r, col)->setTextAlignment(a | Qt::AlignVCenter);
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
    r.moveTopLeft(viewport()->mapTo(parentWidget() ? parentWidget() : const_cast<FlexGrid*>(this), r.topLeft()));
    return r;
}

void FlexGrid::AddItem(const QStringList& cells)
{
    const int r = rowCount();
    setRows(r + 1);
    for (int c = 0; c < std::min<int>(cells.size(), columnCount()); ++c)
        setTextMatrix(r, c, cells[c]);
    for (int c = 0; c < columnCount(); ++c) {
        const int a = property(("colAlign" + QString::number(c)).toLatin1()).toInt();
        if (a)
            cell(r, c)->setTextAlignment(Qt::Alignment(a) | Qt::AlignVCenter);
    }
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    emit resized();
}

void FlexGrid::RemoveItem(int row) { removeRow(row); }
void FlexGrid::clearData() { setRows(m_fixedRows); }

int FlexGrid::TopRow() const { return rowAt(0) < 0 ? 0 : rowAt(0); }
void FlexGrid::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollToItem(cell(row, 0), QAbstractItemView::PositionAtTop);
}

} // namespace platform
