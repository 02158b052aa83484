#pragma once
// Enter in a box that acts on it, pressed as the clerk presses it: the window shown and active,
// the text typed into the box and Enter on the key the box holds the focus for. The box's
// action runs once (one box where it shows one, one list where it opens one) and no button of
// the window is pressed, then or after.
#include "support/ScriptedPrompter.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace testsupport {

struct EnterRow {
    QString name;
    // Makes the window, ready to be shown; the pointer keeps it for the row. A window shown
    // again comes up inactive on the test screen: each row has a window of its own.
    std::function<std::shared_ptr<QWidget>()> window;
    QString box; // its object name
    QString typed;
    QStringList messages = {}; // the boxes the action shows, in order
    QString picker = {};       // the class of the list it opens, closed without a choice; none when empty
    // What the action left in the window.
    std::function<void(QWidget&)> left = {};
};

// A window the program keeps (a default instance), lent to a row.
std::shared_ptr<QWidget> lent(QWidget& window);

void expectEnterDoesOneThing(const std::vector<EnterRow>& rows, ScriptedPrompter& prompts);

} // namespace testsupport
