/*
 * Routes keys between a dialog's search box and its result grid. lookupEvent recognises the two by
 * comparing the watched object with the pointers in LookupControls, then runs the dialog's own
 * callbacks. Events of other objects pass through unhandled.
 */
#include "shared/LookupKeys.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace modLookup {
namespace {

// Backspace drops the search text's last character (blanks at its end aside); a letter
// replaces the search text and moves the focus there.
bool gridKeyToSearch(QLineEdit& box, const QKeyEvent& e)
{
    if (e.key() == Qt::Key_Backspace) {
        const QString trimmed = box.text().trimmed();
        // "ABC" followed by two blanks has a trimmed length of 3, so the first two characters
        // stay: "AB".
        if (!trimmed.isEmpty())
            box.setText(box.text().left(trimmed.size() - 1));
        return true;
    }
    // Letters with Ctrl or Alt are left to the grid, so shortcuts such as copy still work.
    if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        box.setFocus();
        box.setText(QString(QChar(e.key())));
        // The cursor goes behind the letter, so the next one typed follows it.
        box.setCursorPosition(1);
        return true;
    }
    return false;
}

} // namespace

bool isEnterKey(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

void setUpResultGrid(QTableView& grid)
{
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.verticalHeader()->hide();
}

bool lookupEvent(const LookupControls& c, QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // Enter in the search box searches; in the grid it selects.
        const bool in = e->type() == QEvent::FocusIn;
        if (watched == c.search)
            c.searchButton->setDefault(in);
        else if (watched == c.grid)
            c.selectButton->setDefault(in);
        // The focus event is only observed; the widget must still handle it itself.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(e);
    if (watched == c.search) {
        if (isEnterKey(key)) {
            c.runSearch();
            return true;
        }
        if (c.downToGrid && key.key() == Qt::Key_Down) {
            if (c.grid->isEnabled())
                c.grid->setFocus();
            // Down is used up even when the grid is disabled and the focus stays in the box.
            return true;
        }
        return false;
    }
    if (watched == c.grid) {
        if (isEnterKey(key)) {
            c.select();
            return true;
        }
        return gridKeyToSearch(*c.search, key);
    }
    return false;
}

} // namespace modLookup
