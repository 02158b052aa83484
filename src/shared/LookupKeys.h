#pragma once
// Keys the look-up dialogs share: the search box types in upper case, and letters or Backspace
// typed in the result grid go to the search text.
class QKeyEvent;
class QLineEdit;

namespace modLookup {

bool isEnterKey(const QKeyEvent& e);
// A character typed in the search box goes in upper case; true when the key was used.
bool typeUpperCase(QLineEdit& box, const QKeyEvent& e);
// Backspace in the grid drops the search text's last character (blanks at its end aside);
// a letter replaces the search text and moves the focus there. True when the key was used.
bool gridKeyToSearch(QLineEdit& box, const QKeyEvent& e);

} // namespace modLookup
