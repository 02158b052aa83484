#pragma once
#include "components/Component.h"
#include <QString>

// The shell object of the keyboard helpers: keystrokes go to the widget that has the focus,
// through Qt's own focus chain and events, never as system-wide input.
class ScriptShell : public components::Component {
public:
    // "{tab}" moves the focus on as Tab does; "{PgUp}", "{PgDn}", "{enter}", "{esc}" and
    // plain characters are sent to the focused widget as key presses.
    void SendKeys(const QString& keys);
};
