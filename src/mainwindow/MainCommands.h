#pragma once
// The main window's menu commands: which window each item opens, the properties handed over
// and whether the window blocks the desk. Opened through the window factory.
#include "mainwindow/WindowFactory.h"
#include <QString>
#include <vector>

namespace mainwindow {

struct Command {
    QString item;          // the menu item
    WindowOpening opening; // the window, its properties in order, modal or not
    short report = 0;      // the report number the window leads to; 0 none or chosen there
};

const std::vector<Command>& menuCommands();
// The command of a menu item; null for an item that opens no window of its own.
const Command* menuCommand(const QString& item);

} // namespace mainwindow
