#include "posting/EntryGrid.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/NumberBox.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/UpDown.h"
#include "platform/WorkWindow.h"
#include "posting/DefaultInstance.h"
#include "posting/SelectingEdit.h"
#include "posting/frmPriceInOut.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <utility>

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using posting::EditorKind;
using posting::Typing;

namespace posting {

EntryTable manualPostingTable()
{
    // u is a sixteenth of the grid's width.
    auto u = [](int width) { return int(numbers::roundHalfEven(width / 16.0)); };
    auto fixed = [](int twips) { return [twips](int) { return twips; }; };
    EntryTable t;
    t.columns = {
        {"#", Qt::AlignLeft, fixed(400), true},
        {"Code", Qt::AlignLeft, [u](int w) { return u(w) + 400; }, false, EditorKind::Lookup, 20},
        {"Product Description", Qt::AlignLeft, [u](int w) { return 7 * u(w); }, true},
        {"Dosage Frq.", Qt::AlignLeft, fixed(0), true, EditorKind::Lookup, 8},
        {"Quantity", Qt::AlignRight, [u](int w) { return 2 * u(w); }, false, EditorKind::Spinner, 5, Typing::Figure},
        {"Stock", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true},
        {"Amount", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true, EditorKind::Plain, 0, Typing::Figure},
        {"Remarks", Qt::AlignLeft, fixed(0), true},
        {"", Qt::AlignLeft, fixed(0), false},
    };
    // The clerk checks the stock and the amount before saving: a long description gives up
    // width rather than push them out of view.
    t.keepInView = 6;
    return t;
}

namespace {

// A key that types a character (not Enter, Backspace or a shortcut).
bool typesCharacter(const QKeyEvent* e)
{
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The floating editor: its keys and double-click go to the grid first; what is typed,
// pasted, dropped or committed passes the grid's typing filter on its way in (its limit), or
// over a figure cell the number boxes' rule.
class EntryEditor : public SelectingEdit {
public:
    using SelectingEdit::SelectingEdit;
    std::function<bool(QKeyEvent*)> onKey;
    std::function<void()> onDoubleClick;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (onKey && onKey(e))
            return;
        QLineEdit::keyPressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseDoubleClickEvent(e);
        if (onDoubleClick)
            onDoubleClick();
    }
};

constexpr int kLookupWidth = 315; // twips
constexpr int kSpinnerWidth = 240;

bool isDigitOrPoint(QChar c) { return (c >= '0' && c <= '9') || c == '.'; }

// What the editor takes of a typed or pasted text outside a figure cell: printable characters
// (its limit upper-cases them, counting them as they then stand); a digit-only column takes
// digits and decimal points only, and a text with anything else (blanks around it aside) not at
// all, so that no other code is left of it.
QString filterTyped(Typing typing, const QString& text)
{
    if (typing == Typing::Digits) {
        const QString t = text.trimmed();
        return std::all_of(t.begin(), t.end(), isDigitOrPoint) ? t : QString();
    }
    // Judged a character at a time, those beyond U+FFFF too: a typed emoji and a pasted one
    // are alike.
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (QChar::isPrint(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode())))
            kept += QStringView(text).mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
    }
    return kept;
}

// The editor's limit: `characters` whole characters (0: none), its letters put in upper case.
void limitEditor(QLineEdit* editor, int characters)
{
    platform::limitCharacters(editor, characters, platform::LetterCase::Upper);
}

} // namespace
} // namespace posting

EntryGrid::EntryGrid(QWidget* frame, const char* owner)
    : QObject(frame)
    , m_owner(owner)
{
    flexMSEntry = new platform::FlexGrid(frame);
    flexMSEntry->setObjectName("flexMSEntry");
    flexMSEntry->setTabKeyNavigation(false);
    auto* editor = new posting::EntryEditor(frame);
    txtEntry = editor;
    posting::limitEditor(txtEntry, 0);
    txtEntry->setObjectName("txtEntry");
    txtEntry->setFrame(false);
    txtEntry->setStyleSheet("QLineEdit { background-color: rgb(255, 255, 192); }");
    cmdEntry = new QPushButton("...", frame);
    cmdEntry->setObjectName("cmdEntry");
    UpDown = new platform::UpDown(frame);
    UpDown->setObjectName("UpDown");
    for (QWidget* w : {static_cast<QWidget*>(txtEntry), static_cast<QWidget*>(cmdEntry), static_cast<QWidget*>(UpDown)})
        w->hide();
    QWidget::setTabOrder(flexMSEntry, txtEntry);
    QWidget::setTabOrder(txtEntry, cmdEntry);

    editor->onKey = [this](QKeyEvent* e) {
        bool used = false;
        run("txtEntry_KeyDown", [&] { used = txtEntry_KeyDown(e->key()); });
        if (used)
            return true;
        // Typed keys, Backspace and Delete are the editor's limit's; caret moves and the box's
        // shortcuts are Qt's.
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        run("txtEntry_KeyPress", [&] { txtEntry_KeyPress(e); });
        return true;
    };
    editor->onDoubleClick = [this] {
        run("txtEntry_DblClick", [&] { commitEdit(m_commit); });
    };
    // Over a figure cell a typing is taken whole or refused whole in words, as in every number
    // box: the window's commit then reads the figure with its own decimals.
    platform::takeNumbers(
        txtEntry, [this] { return figureTyped(); }, [this](const QString& text) { return typingFilter(text); });
    connect(cmdEntry, &QPushButton::clicked, this, [this] {
        run("cmdEntry_Click", [&] { commitEdit(m_lookup ? m_lookup : m_commit); });
    });
    connect(UpDown, &platform::UpDown::UpClick, this, [this] { run("UpDown_UpClick", [&] { UpDown_UpClick(); }); });
    connect(UpDown, &platform::UpDown::DownClick, this,
            [this] { run("UpDown_DownClick", [&] { UpDown_DownClick(); }); });

    connect(flexMSEntry, &QTableWidget::currentCellChanged, this,
            [this] { run("flexMSEntry_EnterCell", [&] { flexMSEntry_EnterCell(); }); });
    connect(flexMSEntry, &QTableWidget::clicked, this, [this] { run("flexMSEntry_Click", [&] { flexMSEntry_Click(); }); });
    connect(flexMSEntry, &QTableWidget::doubleClicked, this,
            [this] { run("flexMSEntry_DblClick", [&] { flexMSEntry_DblClick(); }); });
    // Only the clerk's own scrolling (bar, wheel) counts as a scroll; the grid bringing the
    // current cell into view only moves the editor along.
    for (QScrollBar* bar : {flexMSEntry->verticalScrollBar(), flexMSEntry->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::actionTriggered, this,
                [this] { run("flexMSEntry_Scroll", [&] { flexMSEntry_Scroll(); }); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    }
    connect(flexMSEntry, &platform::FlexGrid::resized, this, [this] { keepEditorInView(); });
    // What is typed shows whole, as the cell's value will (the column widens for it).
    connect(txtEntry, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_editCol >= 0 && m_editCol < flexMSEntry->Cols())
            flexMSEntry->fitValue(m_editCol, text);
    });
    connect(flexMSEntry->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { keepEditorInView(); });
    connect(flexMSEntry->verticalHeader(), &QHeaderView::sectionResized, this, [this] { keepEditorInView(); });
    // The editor's text is the current cell's: a rewrite of that cell (a discount applied, a
    // recomputed amount) reaches the editor, open or closed.
    connect(flexMSEntry->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                followCellRewrite(from, to, roles);
            });
    flexMSEntry->installEventFilter(this);
    flexMSEntry->viewport()->installEventFilter(this);
}

EntryGrid::~EntryGrid()
{
    // The editor outlives this object by a moment while the frame deletes its children.
    auto* editor = static_cast<posting::EntryEditor*>(txtEntry);
    editor->onKey = nullptr;
    editor->onDoubleClick = nullptr;
    platform::filterWhatIsPut(txtEntry, nullptr);
}

template <class F>
void EntryGrid::run(const char* routine, F&& body)
{
    ++m_depth;
    platform::handlerGuard(m_owner.constData(), routine, [&](platform::Line&) { body(); });
    --m_depth;
    flushFocus();
}

// The grid's focus handler runs once the handler that handed it the focus has finished.
void EntryGrid::flushFocus()
{
    while (m_depth == 0 && m_focusPending) {
        m_focusPending = false;
        if (flexMSEntry->window()->focusWidget() == flexMSEntry)
            run("flexMSEntry_GotFocus", [&] { flexMSEntry_GotFocus(); });
    }
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flexMSEntry->viewport() && event->type() == QEvent::ToolTip)
        return showToolTip(static_cast<QHelpEvent*>(event));
    if (watched != flexMSEntry)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_depth > 0)
            m_focusPending = true;
        else
            run("flexMSEntry_GotFocus", [&] { flexMSEntry_GotFocus(); });
        break;
    case QEvent::KeyPress: {
        bool used = false;
        run("flexMSEntry_KeyDown", [&] { used = flexMSEntry_KeyDown(static_cast<QKeyEvent*>(event)); });
        return used;
    }
    default: break;
    }
    return false;
}

void EntryGrid::setTable(const posting::EntryTable& table)
{
    run("Form_Load", [&] {
        m_table = table;
        auto* g = flexMSEntry;
        const int cols = int(table.columns.size());
        g->setCols(cols);
        g->setRows(table.lines + 1);
        g->setFixedRows(1);
        g->setFixedCols(table.lineNumbers ? 1 : 0);
        const int gridWidth = table.designWidth > 0 ? table.designWidth : platform::pixelsToTwips(g->width());
        for (int c = 0; c < cols; ++c) {
            const auto& col = table.columns[c];
            g->setTextMatrix(0, c, col.header);
            g->item(0, c)->setTextAlignment(col.alignment | Qt::AlignVCenter);
            g->setColAlignment(c, col.alignment);
            g->setColWidth(c, col.width ? col.width(gridWidth) : 0);
            g->setColFormat(c, col.money ? platform::FlexGrid::ColFormat(numbers::moneyText) : nullptr);
        }
        if (table.lineNumbers)
            for (int r = 1; r <= table.lines; ++r)
                g->setTextMatrix(r, 0, " " + QString::number(r));
        // Fixed cells never become current, by key or by mouse.
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < cols; ++c)
                if (r < g->FixedRows() || c < g->FixedCols())
                    g->item(r, c)->setFlags(Qt::NoItemFlags);
        const int h = g->rowHeight(1);
        txtEntry->resize(txtEntry->width(), h);
        cmdEntry->resize(platform::twipsToPixels(posting::kLookupWidth), h);
        UpDown->resize(platform::twipsToPixels(posting::kSpinnerWidth), h);
        // An editor's button stands inside its cell: the column keeps room for it beside the text.
        g->setGivingColumn(table.keepInView >= 0 ? table.descriptionColumn : -1, table.keepInView);
        for (int c = 0; c < cols; ++c)
            if (table.columns[c].editor != posting::EditorKind::Plain)
                g->setColReserve(c, table.columns[c].editor == posting::EditorKind::Lookup ? cmdEntry->width() : UpDown->width());
        g->setEnabled(false);
        m_reopen = true;
        m_advance = m_previous = m_up = m_down = m_pageUp = m_pageDown = false;
        for (auto* b : {m_save, m_printSave, m_clearRow})
            if (b)
                b->setEnabled(false);
    });
}

void EntryGrid::setButtons(QAbstractButton* save, QAbstractButton* printSave, QAbstractButton* clearRow)
{
    m_save = save;
    m_printSave = printSave;
    m_clearRow = clearRow;
    if (clearRow)
        connect(clearRow, &QAbstractButton::clicked, this,
                [this] { run("cmdClearRow_Click", [&] { cmdClearRow_Click(); }); });
}

int EntryGrid::lastRow() const { return flexMSEntry->Rows() - 1; }

bool EntryGrid::ExcemptCol(int col) const
{
    return col >= 0 && col < m_table.columns.size() && m_table.columns[col].closed;
}

double EntryGrid::cellValue(int row, int col) const
{
    if (col < 0 || col >= flexMSEntry->Cols())
        return 0;
    return numbers::numberAtStart(flexMSEntry->TextMatrix(row, col));
}

bool EntryGrid::BlankRow(int row) const
{
    bool blank = true;
    for (int c = 1; c < flexMSEntry->Cols() && blank; ++c)
        blank = flexMSEntry->TextMatrix(row, c).trimmed().isEmpty();
    return m_table.blankRow ? m_table.blankRow(*flexMSEntry, row, blank) : blank;
}

bool EntryGrid::CanSaveRow(int row) const
{
    const bool can = !BlankRow(row) && cellValue(row, m_table.quantityColumn) > 0
        && !flexMSEntry->TextMatrix(row, m_table.codeColumn).trimmed().isEmpty();
    return m_table.canSaveRow ? m_table.canSaveRow(*flexMSEntry, row, can) : can;
}

bool EntryGrid::CanSave() const
{
    bool can = false;
    for (int r = flexMSEntry->FixedRows(); r < flexMSEntry->Rows() && !can; ++r)
        can = CanSaveRow(r);
    return m_table.canSave ? m_table.canSave(*flexMSEntry, can) : can;
}

QString EntryGrid::TotalCharges() const
{
    double total = 0;
    for (int r = flexMSEntry->FixedRows(); r < flexMSEntry->Rows(); ++r)
        total += cellValue(r, m_table.amountColumn);
    return m_table.totalText ? m_table.totalText(total) : numbers::format(total, "###0.00");
}

void EntryGrid::refreshTotal()
{
    if (m_totals)
        m_totals(false);
    else if (m_total)
        m_total->setText(" " + TotalCharges());
}

void EntryGrid::updateButtons(bool cellEntry)
{
    const bool can = CanSave();
    if (cellEntry && !can && !m_table.saveFollowsCellEntry)
        return;
    for (auto* b : {m_save, m_printSave})
        if (b)
            b->setEnabled(can);
}

void EntryGrid::updateClearRow()
{
    if (m_clearRow)
        m_clearRow->setEnabled(!m_held && flexMSEntry->Row() >= flexMSEntry->FixedRows() && !BlankRow(flexMSEntry->Row()));
}

void EntryGrid::setHeld(bool held)
{
    m_held = held;
    if (held)
        hideEditor();
    if (!m_heldNote && held)
        m_heldNote = new savefailure::HeldNote(flexMSEntry);
    if (m_heldNote)
        m_heldNote->show(held);
    updateClearRow();
}

bool EntryGrid::editorHoldsFocus() const
{
    const QWidget* f = flexMSEntry->window()->focusWidget();
    return f && (f == txtEntry || f == cmdEntry || UpDown->isAncestorOf(f));
}

void EntryGrid::hideEditor()
{
    // The editor, hidden while it holds the focus, hands the focus to the grid.
    if (editorHoldsFocus() && flexMSEntry->isEnabled()) {
        flexMSEntry->setFocus(Qt::OtherFocusReason);
        m_focusPending = true;
    }
    txtEntry->hide();
    cmdEntry->hide();
    UpDown->hide();
    flushFocus();
}

void EntryGrid::placeEditor()
{
    if (txtEntry->isHidden() || m_editRow < 0 || m_editRow >= flexMSEntry->Rows() || m_editCol < 0
        || m_editCol >= flexMSEntry->Cols())
        return;
    // The cell rectangle leaves out the grid lines, so the editor covers the cell exactly.
    const QRect cell = flexMSEntry->cellRectInParent(m_editRow, m_editCol);
    const int side = m_editKind == EditorKind::Lookup ? cmdEntry->width()
        : m_editKind == EditorKind::Spinner           ? UpDown->width()
                                                      : 0;
    const QRect box(cell.left(), cell.top(), std::max(0, cell.width() - side), cell.height());
    txtEntry->setGeometry(box);
    cmdEntry->setGeometry(box.right() + 1, box.top(), cmdEntry->width(), box.height());
    UpDown->setGeometry(box.right() + 1, box.top(), UpDown->width(), box.height());
}

// After the grid or a column changed size, the open editor's cell is brought back into view.
void EntryGrid::keepEditorInView()
{
    if (txtEntry->isHidden() || m_editRow < 0 || m_editRow >= flexMSEntry->Rows() || m_editCol < 0
        || m_editCol >= flexMSEntry->Cols())
        return;
    if (auto* it = flexMSEntry->item(m_editRow, m_editCol))
        flexMSEntry->scrollToItem(it);
    placeEditor();
}

void EntryGrid::PutTextBox(int row, int col, EditorKind kind, int maxLength)
{
    if (ExcemptCol(col) || row < 0 || row >= flexMSEntry->Rows() || col < 0 || col >= flexMSEntry->Cols())
        return;
    if (m_held || (m_editorAllowed && !m_editorAllowed(row, col)))
        return;
    // The grid brings the cell into view first, so the editor always lands on it.
    if (auto* it = flexMSEntry->item(row, col))
        flexMSEntry->scrollToItem(it);
    m_editRow = row;
    m_editCol = col;
    m_editKind = kind;
    // A limit never cuts a longer value the cell already holds.
    const int characters = maxLength > 0 ? std::max(maxLength, platform::visibleCharacters(txtEntry->text())) : 0;
    posting::limitEditor(txtEntry, characters);
    txtEntry->setReadOnly(col < m_table.columns.size() && m_table.columns[col].readOnly);
    txtEntry->show();
    placeEditor();
    if (kind == EditorKind::Lookup)
        cmdEntry->show();
    else if (kind == EditorKind::Spinner)
        UpDown->show();
    if (txtEntry->isEnabled() && !txtEntry->isHidden())
        txtEntry->setFocus(Qt::OtherFocusReason);
}

void EntryGrid::flexMSEntry_Click()
{
    if (flexMSEntry->Rows() < 2)
        return;
    hideEditor();
    const int col = flexMSEntry->Col();
    if (col < 0 || col >= m_table.columns.size() || ExcemptCol(col))
        return;
    const auto& c = m_table.columns[col];
    PutTextBox(flexMSEntry->Row(), col, c.editor, c.maxLength);
}

void EntryGrid::flexMSEntry_EnterCell()
{
    const int row = flexMSEntry->currentRow(), col = flexMSEntry->currentColumn();
    if (row < 0 || col < 0)
        return;
    posting::limitEditor(txtEntry, 0);
    txtEntry->setText(flexMSEntry->TextMatrix(row, col));
    flexMSEntry_Click();
    updateButtons(true);
    updateClearRow();
}

void EntryGrid::flexMSEntry_GotFocus()
{
    auto* g = flexMSEntry;
    // A grid always has a current cell: one enabled without one starts on line 1's first column.
    if (g->currentRow() < g->FixedRows() || g->currentColumn() < g->FixedCols())
        g->setCurrentCell(g->FixedRows(), m_table.firstColumn);
    if (m_reopen) {
        m_reopen = false;
        flexMSEntry_Click();
    }
    if (m_advance) {
        m_advance = false;
        const int col = g->Col();
        if (col < m_table.lastAdvanceColumn) {
            for (int c = col + 1; c <= m_table.lastAdvanceColumn; ++c)
                if (!ExcemptCol(c)) {
                    g->setCol(c);
                    break;
                }
        } else {
            g->setCurrentCell(g->Row() < lastRow() ? g->Row() + 1 : g->Row(), m_table.firstColumn);
        }
        flexMSEntry_Click();
    }
    if (m_previous) {
        m_previous = false;
        for (int c = g->Col() - 1; c >= m_table.firstColumn; --c)
            if (!ExcemptCol(c)) {
                g->setCol(c);
                break;
            }
        flexMSEntry_Click();
    }
    if (m_up) {
        m_up = false;
        if (g->Row() > g->FixedRows())
            g->setRow(g->Row() - 1);
    }
    if (m_down) {
        m_down = false;
        if (g->Row() < lastRow())
            g->setRow(g->Row() + 1);
    }
    // The page keys go to the grid itself, as if the clerk had pressed them there.
    for (auto [pending, key] : {std::pair{&m_pageUp, Qt::Key_PageUp}, std::pair{&m_pageDown, Qt::Key_PageDown}}) {
        if (*pending) {
            *pending = false;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(g, &press);
        }
    }
    updateClearRow();
    updateButtons();
}

bool EntryGrid::flexMSEntry_KeyDown(QKeyEvent* e)
{
    const int key = e->key();
    // Esc belongs to the window; Tab leaves the grid for the next control.
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    // Any key opens the editor on the current cell; the arrows then move the cell as usual.
    flexMSEntry_Click();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return false;
    case Qt::Key_PageUp: movePage(false); return true;
    case Qt::Key_PageDown: movePage(true); return true;
    default: break;
    }
    // No search by typing in the grid: a character goes into the editor it opened, so the
    // clerk's first key is not lost.
    if (posting::typesCharacter(e) && flexMSEntry->window()->focusWidget() == txtEntry) {
        QKeyEvent typed(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
        QCoreApplication::sendEvent(txtEntry, &typed);
    }
    return true;
}

int EntryGrid::linesPerPage() const
{
    if (m_table.pageLines > 0)
        return m_table.pageLines;
    const int rowHeight = std::max(1, flexMSEntry->rowHeight(flexMSEntry->FixedRows()));
    return std::max(1, flexMSEntry->viewport()->height() / rowHeight - flexMSEntry->FixedRows());
}

void EntryGrid::movePage(bool down)
{
    auto* g = flexMSEntry;
    if (g->Rows() <= g->FixedRows())
        return;
    const int row = g->Row();
    const int target = down ? std::min(lastRow(), row + linesPerPage()) : std::max(g->FixedRows(), row - linesPerPage());
    if (target != row)
        g->setRow(target);
}

bool EntryGrid::txtEntry_KeyDown(int key)
{
    if (flexMSEntry->Rows() <= 1)
        return false;
    switch (key) {
    case Qt::Key_Home: m_previous = true; break;
    case Qt::Key_End: m_advance = true; break;
    case Qt::Key_Up: m_up = true; break;
    case Qt::Key_Down: m_down = true; break;
    case Qt::Key_PageUp: m_pageUp = true; break;
    case Qt::Key_PageDown: m_pageDown = true; break;
    default: return false;
    }
    // Whatever was typed and not committed stays out of the cell.
    hideEditor();
    return true;
}

void EntryGrid::txtEntry_KeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commitEdit(m_commit);
}

std::optional<platform::FigureRule> EntryGrid::figureTyped() const
{
    const int col = flexMSEntry->Col();
    if (col < 0 || col >= m_table.columns.size() || m_table.columns[col].typing != Typing::Figure)
        return std::nullopt;
    const QString what = col == m_table.quantityColumn ? QStringLiteral("quantity")
        : col == m_table.amountColumn                 ? QStringLiteral("amount")
        : col == m_table.unitPriceColumn              ? QStringLiteral("price")
                                                      : QStringLiteral("figure");
    return platform::FigureRule{-1, what};
}

QString EntryGrid::typingFilter(const QString& text) const
{
    const int col = flexMSEntry->Col();
    const bool digitsOnly = col >= 0 && col < m_table.columns.size() && m_table.columns[col].typing == Typing::Digits;
    return posting::filterTyped(digitsOnly ? Typing::Digits : Typing::Any, text);
}

void EntryGrid::commitEdit(const Commit& commit)
{
    const int row = flexMSEntry->Row(), col = flexMSEntry->Col();
    if (row < flexMSEntry->FixedRows())
        return;
    QString text = txtEntry->text();
    bool accepted = true;
    if (commit) {
        const bool outer = std::exchange(m_committing, true);
        const auto restore = qScopeGuard([&] { m_committing = outer; });
        accepted = commit(row, col, text);
    }
    if (accepted) {
        flexMSEntry->setTextMatrix(row, col, text);
        posting::limitEditor(txtEntry, 0);
        txtEntry->setText(text);
        m_advance = true;
        hideEditor();
    } else {
        if (txtEntry->isHidden())
            flexMSEntry_Click();
        txtEntry->setFocus(Qt::OtherFocusReason);
    }
}

namespace {
// The spinner counts in 16-bit whole numbers from an empty box or a plain number within the
// grid's quantities; any other text it leaves alone.
bool spinnerValue(const QString& text, double* value, long long* whole)
{
    const numbers::TypedNumber n = numbers::readTyped(text, {15, false, 0, numbers::kQuantityMax});
    if (!n.ok() && n.fault != numbers::TypedFault::Empty)
        return false;
    *value = n.value;
    *whole = numbers::roundHalfEven(*value);
    return true;
}
} // namespace

void EntryGrid::UpDown_UpClick()
{
    double value = 0;
    long long whole = 0;
    if (spinnerValue(txtEntry->text(), &value, &whole) && whole < 32767)
        txtEntry->setText(QString::number(whole + 1));
}

void EntryGrid::UpDown_DownClick()
{
    double value = 0;
    long long whole = 0;
    if (spinnerValue(txtEntry->text(), &value, &whole) && whole > 0)
        txtEntry->setText(numbers::plain(m_table.spinnerStopsAtZero ? std::max(0.0, value - 1) : value - 1));
}

void EntryGrid::flexMSEntry_Scroll()
{
    // An uncommitted edit never reaches the cell: the editor goes back to the cell's value.
    const int row = flexMSEntry->Row(), col = flexMSEntry->Col();
    if (row >= 0 && col >= 0 && row < flexMSEntry->Rows() && col < flexMSEntry->Cols()) {
        posting::limitEditor(txtEntry, 0);
        txtEntry->setText(flexMSEntry->TextMatrix(row, col));
    }
    hideEditor();
}

void EntryGrid::followCellRewrite(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles)
{
    if (m_committing || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
        return;
    const int row = flexMSEntry->currentRow(), col = flexMSEntry->currentColumn();
    if (row < flexMSEntry->FixedRows() || col < 0 || row < from.row() || row > to.row() || col < from.column()
        || col > to.column())
        return;
    const QString text = flexMSEntry->TextMatrix(row, col);
    if (txtEntry->text() == text)
        return;
    // What was typed over the cell and not committed gives way to the cell's new value.
    posting::limitEditor(txtEntry, 0);
    txtEntry->setText(text);
    if (!txtEntry->isHidden() && col < m_table.columns.size() && m_table.columns[col].maxLength > 0)
        posting::limitEditor(txtEntry, std::max(m_table.columns[col].maxLength, platform::visibleCharacters(text)));
}

namespace {
// A line's quantity as the price dialog takes it: a whole number within the table's limit.
bool quantityForPrice(const QString& text, int limit, int* quantity)
{
    if (text.trimmed().isEmpty())
        return false;
    long long whole = 0;
    try {
        whole = numbers::roundHalfEven(numbers::numberAtStart(text));
    } catch (const platform::AppError&) {
        return false;
    }
    if (whole < -limit - 1 || whole > limit)
        return false;
    *quantity = int(whole);
    return true;
}
} // namespace

void EntryGrid::flexMSEntry_DblClick()
{
    auto* g = flexMSEntry;
    const int row = g->Row();
    if (!mdlMain::AllowPriceChange || g->Col() != m_table.amountColumn || row < g->FixedRows() || BlankRow(row))
        return;
    if (m_held) {
        platform::msgBox(savefailure::kHeldText, BoxIcon::Exclamation);
        return;
    }
    if (m_table.priceChangeAllowed && !m_table.priceChangeAllowed(*g, row))
        return;
    int quantity = 0;
    if (!quantityForPrice(g->TextMatrix(row, m_table.quantityColumn), m_table.priceQuantityLimit, &quantity)) {
        platform::msgBox("Please enter a valid quantity before changing the price.", BoxIcon::Information);
        return;
    }
    auto& dialog = posting::defaultInstance<frmPriceInOut>();
    const double price = cellValue(row, m_table.unitPriceColumn);
    dialog.setItemDesc(g->TextMatrix(row, m_table.descriptionColumn));
    dialog.setItemQuantity(quantity);
    dialog.setItemPrice(price);
    dialog.setTotalAmount(cellValue(row, m_table.amountColumn));
    // The dialog opens with this line's price (or the window's own proposal), never one
    // another window left in it.
    dialog.setNewItemPrice(m_table.priceProposal ? m_table.priceProposal(*g, row) : price);
    platform::showModal(dialog);
    g->setTextMatrix(row, m_table.amountColumn,
                     m_table.amount ? m_table.amount(*g, row, dialog.ItemQuantity(), dialog.ItemPrice())
                                    : numbers::format(dialog.TotalAmount(), "#######0.00"));
    g->setTextMatrix(row, m_table.unitPriceColumn, numbers::format(dialog.ItemPrice(), "#######0.00"));
    if (m_table.priceChanged)
        m_table.priceChanged(*g, row);
    refreshTotal();
}

bool EntryGrid::showToolTip(QHelpEvent* e)
{
    if (!m_table.toolTip)
        return false;
    QString text;
    const QModelIndex at = flexMSEntry->indexAt(e->pos());
    if (at.isValid())
        run("flexMSEntry_MouseMove", [&] { text = m_table.toolTip(*flexMSEntry, at.row(), at.column()); });
    // A text its column cuts shows whole first, the window's own tip under it.
    if (const QString cut = at.isValid() ? flexMSEntry->cutText(at.row(), at.column()) : QString(); !cut.isEmpty())
        text = text.isEmpty() ? cut : cut + '\n' + text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(e->globalPos(), text, flexMSEntry->viewport());
    return true;
}

void EntryGrid::cmdClearRow_Click()
{
    const int row = flexMSEntry->Row();
    if (row < flexMSEntry->FixedRows() || BlankRow(row))
        return;
    if (m_held) {
        platform::msgBox(savefailure::kHeldText, BoxIcon::Exclamation);
        return;
    }
    if (platform::msgBox("Are you sure to delete the request?", BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    if (m_table.removeRow)
        m_table.removeRow(row);
    else
        clearCells(row);
    if (m_clearRow)
        m_clearRow->setEnabled(false);
    hideEditor();
    txtEntry->clear();
    if (m_totals)
        m_totals(true);
    else
        refreshTotal();
    if (flexMSEntry->isEnabled())
        flexMSEntry->setFocus(Qt::OtherFocusReason);
}

// Every cell of the line the window owns: all but the fixed line number.
void EntryGrid::clearCells(int row)
{
    for (int c = flexMSEntry->FixedCols(); c < flexMSEntry->Cols(); ++c)
        flexMSEntry->setTextMatrix(row, c, {});
}

void EntryGrid::ClearAll()
{
    run("ClearAll", [&] {
        for (int r = flexMSEntry->FixedRows(); r < flexMSEntry->Rows(); ++r)
            clearCells(r);
        if (m_total)
            m_total->clear();
        txtEntry->clear();
        for (auto* b : {m_printSave, m_save})
            if (b)
                b->setEnabled(false);
        hideEditor();
    });
}

void EntryGrid::beginEntry()
{
    run("beginEntry", [&] {
        auto* g = flexMSEntry;
        g->setCurrentCell(g->FixedRows(), m_table.firstColumn);
        if (g->isEnabled())
            g->setFocus(Qt::OtherFocusReason);
        hideEditor();
        g->setEnabled(true);
        g->setFocus(Qt::OtherFocusReason);
        m_focusPending = true;
    });
}

void EntryGrid::startAfresh()
{
    run("startAfresh", [&] {
        hideEditor();
        flexMSEntry->setCurrentCell(-1, -1);
        // Line 1 in view, wherever the last entry ended.
        flexMSEntry->scrollToTop();
        m_reopen = true;
        m_advance = m_previous = m_up = m_down = m_pageUp = m_pageDown = false;
        // A grid that holds the focus already takes it afresh.
        m_focusPending = true;
    });
}

bool EntryGrid::confirmClose()
{
    if (!m_held && !CanSave())
        return true;
    return platform::WorkWindow::confirmClose(m_held);
}
