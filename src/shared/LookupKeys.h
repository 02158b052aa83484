#pragma once
// What the look-up dialogs share: the result grid's set-up and their keys. Enter in the
// search box (which writes in capitals) searches; in the grid Enter selects, and letters or
// Backspace go to the search text.
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;

namespace modLookup {

bool isEnterKey(const QKeyEvent& e);

// A read-only grid of whole rows, one chosen at a time.
void setUpResultGrid(QTableView& grid);

struct LookupControls {
    QLineEdit* search;
    QPushButton* searchButton;
    QTableView* grid;
    QPushButton* selectButton;
    std::function<void()> runSearch;
    std::function<void()> select;
    bool downToGrid = false; // the Down key in the search box moves to the grid
};

// Handles an event of the search box or the grid (installed as an event filter there); true
// when the event was used up.
bool lookupEvent(const LookupControls& c, QObject* watched, QEvent* e);

} // namespace modLookup
