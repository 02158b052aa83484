#include "platform/Application.h"
#include "platform/AppError.h"
#include "platform/WholeFigure.h"
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {
QString nameOf(const QObject* o)
{
    if (!o)
        return QStringLiteral("Application");
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QApplication::notify(receiver, event);
        // The double-click may close the box's window and take the box with it.
        const QPointer<QObject> box(receiver);
        const bool taken = QApplication::notify(receiver, event);
        if (box)
            widenToWholeFigure(box, event);
        return taken;
    } catch (...) {
        // Named by the window and the control the event was for, as a handler's error is.
        auto* widget = qobject_cast<QWidget*>(receiver);
        const QObject* owner = widget ? widget->window() : receiver;
        reportAndEnd(currentError(), nameOf(owner), nameOf(receiver), 0);
        return false;
    }
}

} // namespace platform
