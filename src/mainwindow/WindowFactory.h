#pragma once
// The one place that opens the work windows and report dialogs of the main window's commands.
// Each window is registered by name with the routine that sets its properties and shows it;
// a command whose window is not registered stays disabled. Tests install a recording factory.
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace mainwindow {

enum class Display { Modal, Modeless };

// A window to open: its name, the properties set on it in this order, and how it is shown.
struct WindowOpening {
    QString window;
    std::vector<std::pair<QString, QVariant>> properties;
    Display display = Display::Modal;

    // The value of a property; invalid when it is not handed over.
    QVariant property(const QString& name) const;
};

class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    virtual bool exists(const QString& window) const = 0;
    virtual void open(const WindowOpening& opening) = 0;
};

// The desk's own windows, each with its opener.
class RegisteredWindows : public WindowFactory {
public:
    using Opener = std::function<void(const WindowOpening&)>;
    RegisteredWindows();
    void add(const QString& window, Opener opener);
    bool exists(const QString& window) const override;
    void open(const WindowOpening& opening) override;

private:
    std::map<QString, Opener> m_openers;
};

// The factory the main window uses: the desk's own unless a test installed another.
WindowFactory& windowFactory();
// Installs a factory (not owned); null restores the desk's own.
void setWindowFactory(WindowFactory* factory);

// Registers the windows of the desk; the issues that bring a work window add it here.
void registerDeskWindows(RegisteredWindows& windows);

} // namespace mainwindow
