#pragma once
#include <QApplication>

namespace platform {

// The desk's application object (main() and the test main make one). It is the last guard
// where the events are handed out: an error that a slot or an event handler lets out is told
// as the desk tells errors (an outage or a busy database in their words and the desk goes on;
// anything else as the program's "Application Error", which ends it) and never passes on
// through Qt's event loop, which cannot carry it.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
