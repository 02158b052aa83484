#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QHelpEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
namespace platform {
class FlexGrid;
class UpDown;
struct FigureRule;
}
namespace savefailure { class HeldNote; }

namespace posting {

// 0 plain box, 1 box with the look-up button "...", 2 box with the spinner.
enum class EditorKind { Plain = 0, Lookup = 1, Spinner = 2 };
// Any: every character, upper-cased. Digits: only 0 to 9, the decimal point and Backspace (a
// code of digits). Figure: a figure (a quantity, an amount), taken as a number box takes one:
// digits and one point, a typing with anything else refused whole, in words.
enum class Typing { Any, Digits, Figure };

// One column of an entry grid, as the window that carries the grid defines it.
struct EntryColumn {
    QString header;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The column's width in twips, worked out from the grid's width in twips; none is 0.
    std::function<int(int gridWidth)> width;
    bool closed = false; // the editor never opens here
    EditorKind editor = EditorKind::Plain;
    int maxLength = 0; // 0: no limit
    Typing typing = Typing::Any;
    bool readOnly = false; // the editor stops here but nothing can be typed
    bool money = false;    // a money figure: shown with its two decimals
};

// A window's column table, the columns the grid itself reads, and the rules the window supplies
// where its own differ from the grid's. Every rule is handed the grid's cells.
struct EntryTable {
    QList<EntryColumn> columns;
    // The grid width (twips) the column widths are worked out from; 0: the grid's own.
    int designWidth = 0;
    // A column kept in view: the room that headings, values and editor buttons take beyond the
    // designed widths comes out of the description column (-1: none; the grid scrolls).
    int keepInView = -1;
    int lines = 30;
    // Column 0 is a fixed column holding the line numbers; without it column 0 is a cell like
    // any other, open to the editor unless closed, and emptied with the line.
    bool lineNumbers = true;
    int firstColumn = 1;       // where the advance starts the next line
    int lastAdvanceColumn = 4; // the advance looks for an open column up to this one
    int codeColumn = 1;
    int descriptionColumn = 2;
    int quantityColumn = 4;
    int amountColumn = 6;
    int unitPriceColumn = 8;

    // The line checks; each is also handed the grid's own answer, to keep, narrow or replace.
    // The grid's own: a line is blank when columns 1 on are empty; it can be saved when it is
    // not blank and has a code and a quantity above 0; the grid can be saved when a line can.
    std::function<bool(const platform::FlexGrid& cells, int row, bool own)> blankRow;
    std::function<bool(const platform::FlexGrid& cells, int row, bool own)> canSaveRow;
    std::function<bool(const platform::FlexGrid& cells, bool own)> canSave;
    // The total's text; the grid's own is "###0.00".
    std::function<QString(double total)> totalText;
    // The window's amount rule, which writes a line's amount after a price change; the grid's
    // own is quantity × price, "#######0.00".
    std::function<QString(const platform::FlexGrid& cells, int row, double quantity, double unitPrice)> amount;
    // The price the change-price dialog proposes; the grid's own is the line's unit price.
    std::function<double(const platform::FlexGrid& cells, int row)> priceProposal;
    // Whether a line's price may be changed at all (the grid's own: every line not blank), and
    // what the window does after a change wrote the line's amount and price.
    std::function<bool(const platform::FlexGrid& cells, int row)> priceChangeAllowed;
    std::function<void(platform::FlexGrid& cells, int row)> priceChanged;
    // The spinner's down arrow never takes the quantity below zero (it stops at 0).
    bool spinnerStopsAtZero = false;
    // The largest quantity the change-price dialog is handed; a larger one is refused.
    int priceQuantityLimit = 32767;
    // The tooltip over a cell; none when empty or not given.
    std::function<QString(const platform::FlexGrid& cells, int row, int col)> toolTip;
    // Entering a cell enables Save and Print when a line can be saved and disables them
    // otherwise; false leaves them as the window set them unless a line can be saved. (The
    // grid's focus sets them both ways in either case.)
    bool saveFollowsCellEntry = true;
    // Lines a page key moves; 0: as many as the grid shows.
    int pageLines = 0;
    // Takes the confirmed line out of the grid; the grid's own empties it in place.
    std::function<void(int row)> removeRow;
};

// The manual posting windows' table: #, Code, Product Description, Dosage Frq., Quantity,
// Stock, Amount, Remarks and the hidden unit price.
EntryTable manualPostingTable();
// The out-patient and employee grids lay out their columns on a grid of this width (twips),
// a little wider than the control their frame holds: the description column keeps its 4494.
constexpr int kVisitGridWidth = 10275;

} // namespace posting

// The in-cell editor of the posting, request, cash and return windows: a flex grid of lines
// (numbered in a fixed first column where the table asks for one) and one floating box moved
// over the current cell, with a look-up button or a spinner at its right edge where the column
// has one. The window that carries it supplies its column table with the rules where its own
// differ, its commit and its look-up, and the buttons and label the grid keeps up.
//
// Moves are never made by the editor itself: its keys and an accepted commit leave a request
// and hand the focus to the grid, which performs the request when it receives the focus. As
// with the window toolkit's focus events, that happens only after the handler that hid the
// editor has finished.
class EntryGrid : public QObject {
    Q_OBJECT
public:
    // A commit or look-up of the editor's value in a cell. True accepts the value: `text` (which
    // the window may change, e.g. to the code a look-up settled) goes into the cell and the grid
    // moves on. False refuses it: the editor stays over the cell with its text, for correction.
    using Commit = std::function<bool(int row, int col, QString& text)>;

    // The grid and the editor are made inside `frame`, so that they share one coordinate
    // system; `owner` names the window in error reports.
    EntryGrid(QWidget* frame, const char* owner);
    ~EntryGrid() override;

    platform::FlexGrid* flexMSEntry;
    QLineEdit* txtEntry;
    QPushButton* cmdEntry;
    platform::UpDown* UpDown;

    // Applies the table: headers, alignments, widths from the grid's present width, line
    // numbers, editor heights. The grid starts disabled, with the editor to open at its
    // first focus.
    void setTable(const posting::EntryTable& table);
    const posting::EntryTable& table() const { return m_table; }
    void setCommit(Commit commit) { m_commit = std::move(commit); }
    // Run by the "..." button; without one the button runs the commit.
    void setLookup(Commit lookup) { m_lookup = std::move(lookup); }
    void setButtons(QAbstractButton* save, QAbstractButton* printSave, QAbstractButton* clearRow);
    void setTotalLabel(QLabel* label) { m_total = label; }
    // Where a window writes its own totals after a line's amount changed; Clear Row says so.
    void setTotals(std::function<void(bool afterClearRow)> totals) { m_totals = std::move(totals); }
    // Where a window keeps the editor off an open cell of some lines (a cancelled line, say).
    void setEditorAllowed(std::function<bool(int row, int col)> allowed) { m_editorAllowed = std::move(allowed); }

    void PutTextBox(int row, int col, posting::EditorKind kind, int maxLength);
    bool ExcemptCol(int col) const;
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool CanSave() const;
    QString TotalCharges() const;
    // Empties every line, the editor and the total; disables Save and Print.
    void ClearAll();
    // Sets the total label to a blank followed by the total (or the window writes its totals).
    void refreshTotal();
    void hideEditor();
    // Opens the grid for entry once the window has its patient: line 1 at the first column,
    // the grid enabled and focused.
    void beginEntry();
    // The grid as a window opens it, for the next entry in a window kept open: no current cell
    // (line 1's first column is taken at the next focus), no move waiting, and the editor to
    // open at that focus (at once when the grid holds the focus).
    void startAfresh();
    // Runs a handler of the window that carries the grid. A focus the handler gives the grid is
    // the grid's once the handler has finished, as the toolkit's focus events are: the focus
    // handler runs then, and only when the grid still holds the focus (a focus passed on within
    // the handler opens no editor and keeps the first-focus request).
    template <class F>
    void whileHandling(F&& body)
    {
        ++m_depth;
        const auto done = qScopeGuard([this] {
            --m_depth;
            flushFocus();
        });
        body();
    }
    // The question on closing; true when the window may close.
    bool confirmClose();
    // While the window's entry waits for the server's answer on its save, nothing in the grid
    // changes: the editor does not open, Clear Row and the price change refuse, and a note over
    // the grid (lblHeld) says why. Opened again, the grid is as it was.
    void setHeld(bool held);
    bool held() const { return m_held; }
    // How many lines a page move covers.
    int linesPerPage() const;

    void flexMSEntry_Click();
    void cmdClearRow_Click();

private:
    template <class F>
    void run(const char* routine, F&& body);
    void flushFocus();
    bool editorHoldsFocus() const;
    void placeEditor();
    void keepEditorInView();
    double cellValue(int row, int col) const;
    int lastRow() const;
    void clearCells(int row);
    void updateButtons(bool cellEntry = false);
    void updateClearRow();
    QString typingFilter(const QString& text) const;
    std::optional<platform::FigureRule> figureTyped() const;

    void flexMSEntry_EnterCell();
    void flexMSEntry_GotFocus();
    void flexMSEntry_DblClick();
    void flexMSEntry_Scroll();
    void followCellRewrite(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);
    bool flexMSEntry_KeyDown(QKeyEvent* e);
    bool txtEntry_KeyDown(int key);
    void txtEntry_KeyPress(QKeyEvent* e);
    void UpDown_UpClick();
    void UpDown_DownClick();
    void commitEdit(const Commit& commit);
    void movePage(bool down);
    bool showToolTip(QHelpEvent* e);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QByteArray m_owner;
    posting::EntryTable m_table;
    Commit m_commit;
    Commit m_lookup;
    std::function<bool(int, int)> m_editorAllowed;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_printSave = nullptr;
    QAbstractButton* m_clearRow = nullptr;
    QLabel* m_total = nullptr;
    std::function<void(bool)> m_totals;

    // Where the editor stands while it is shown.
    int m_editRow = -1;
    int m_editCol = -1;
    posting::EditorKind m_editKind = posting::EditorKind::Plain;

    // Pending requests, each cleared when performed.
    bool m_reopen = false;
    bool m_advance = false;
    bool m_previous = false;
    bool m_up = false;
    bool m_down = false;
    bool m_pageUp = false;
    bool m_pageDown = false;

    int m_depth = 0;
    bool m_focusPending = false;
    // While a commit runs, the outcome decides what the editor shows.
    bool m_committing = false;
    bool m_held = false;
    savefailure::HeldNote* m_heldNote = nullptr;
};
