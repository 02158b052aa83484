#pragma once
#include <QColor>
#include <QTableWidget>
#include <functional>
#include <vector>

namespace platform {

// The flex grid's model on a QTableWidget: row 0 is the fixed header row inside the grid,
// data rows are 1 to Rows() - 1; column 0 may be a fixed column when FixedCols is 1.
// Widths are in twips. Cells are never edited in place: windows put their own floating
// editors over the cell rectangle.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The current cell's text.
    QString Text() const { return TextMatrix(Row(), Col()); }
    void setText(const QString& t) { setTextMatrix(Row(), Col(), t); }

    // The width the window gave the column, in twips. The column is shown at least that wide,
    // and wider where its heading or a value it holds would be cut in the grid's font (the
    // designed widths were measured in a narrower one): the heading always whole, a value up
    // to half as wide again as designed (a longer text is cut as the design cuts it).
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The column that gives up width, down to half its designed width (its heading kept whole
    // while there is room for it), so that the columns up to `keepInView`, grown for their
    // texts, still fit the grid's view (-1: none). Before it gives any of the width its own
    // text needs, the other columns in view give what they hold beyond their heading and
    // values. A giving column whose values show whole (below) never goes below its heading and
    // values. A text a column cuts shows whole in its tooltip.
    void setGivingColumn(int col, int keepInView) { setGivingColumns(col < 0 ? std::vector<int>{} : std::vector{col}, keepInView); }
    // Several columns that give up width so: first what they hold beyond their texts, then the
    // widest text is cut first, down to the next widest, and so on.
    void setGivingColumns(std::vector<int> cols, int keepInView);
    // A column whose values always show whole, however much wider than designed (a date).
    void setColWhole(int col);
    // Room a column keeps beside its text for an editor's button (pixels).
    void setColReserve(int col, int pixels);
    // A text shown over a column (a floating editor's) counts as one of its values.
    void fitValue(int col, const QString& text) { fitColumn(col, textNeed(text)); }
    int RowHeight(int row) const;         // twips
    void setRowHeight(int row, int twips);
    // How a column shows the values of its data cells (a money figure with its two decimals):
    // the cell keeps the text it was given, which TextMatrix returns and the windows compute
    // from; only what is drawn and measured passes through the format. None: shown as held.
    using ColFormat = std::function<QString(const QString& text)>;
    void setColFormat(int col, ColFormat format);
    // The text a cell shows.
    QString shownText(int row, int col) const;
    // The text a cell shows when its column cuts it (its tooltip); empty when it shows whole.
    QString cutText(int row, int col) const;
    void setColAlignment(int col, Qt::Alignment a);
    Qt::Alignment ColAlignment(int col) const;

    // Colours of the current cell.
    QColor CellBackColor() const;
    void setCellBackColor(const QColor& c);
    QColor CellForeColor() const;
    void setCellForeColor(const QColor& c);
    QColor cellBackColorAt(int row, int col) const;
    void setCellBackColorAt(int row, int col, const QColor& c);
    void setRowBackColor(int row, const QColor& c);

    // The rectangle of a cell in the grid's viewport coordinates.
    QRect cellRect(int row, int col) const;
    // Where a floating editor goes, in the coordinates of the grid's parent.
    QRect cellRectInParent(int row, int col) const;

    void AddItem(const QStringList& cells); // appends a data row
    void RemoveItem(int row);
    void clearData(); // keeps the header row, no data rows
    int TopRow() const;
    void setTopRow(int row);

    // Colour constants of the classic controls, &HBBGGRR values turned into colours.
    static QColor fromBgr(unsigned bgr);

signals:
    // After the grid has taken a new size and laid out its rows and scroll bars again.
    void resized();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    QTableWidgetItem* cell(int row, int col);
    void styleFixed(int row, int col);
    int textNeed(const QString& text) const;
    void fitColumn(int col, int need);
    void refitColumn(int col);
    void refitValues(int col);
    int fittedWidth(int col) const;
    int ownNeed(int col) const;
    void balance();
    void shareAmongGivers(const std::vector<int>& givers, int room);
    std::vector<int> m_designed;  // pixels; -1 while the window has set none
    std::vector<int> m_reserve;   // pixels
    std::vector<int> m_valueNeed; // widest value's need, pixels
    std::vector<ColFormat> m_formats;
    std::vector<bool> m_whole;
    std::vector<int> m_givers;
    int m_keepInView = -1;
    bool m_balancing = false;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
};

// The same rule for a list bound to a model, its headings in the header: a column of designed
// width (twips) shows its heading whole and its values up to half as wide again as designed.
void setDesignedColumnWidth(QTableView& view, int col, int twips);

// How much wider than designed a column may grow for its values.
constexpr double kValueWidthSlack = 1.5;

} // namespace platform
