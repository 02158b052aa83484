#include "shared/LookupKeys.h"
#include <QKeyEvent>
#include <QLineEdit>

namespace modLookup {

bool isEnterKey(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

bool typeUpperCase(QLineEdit& box, const QKeyEvent& e)
{
    const QString typed = e.text();
    if (typed.isEmpty() || typed == typed.toUpper() || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    box.insert(typed.toUpper());
    return true;
}

bool gridKeyToSearch(QLineEdit& box, const QKeyEvent& e)
{
    if (e.key() == Qt::Key_Backspace) {
        const QString trimmed = box.text().trimmed();
        if (!trimmed.isEmpty())
            box.setText(box.text().left(trimmed.size() - 1));
        return true;
    }
    if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        box.setFocus();
        box.setText(QString(QChar(e.key())));
        box.setCursorPosition(1);
        return true;
    }
    return false;
}

} // namespace modLookup
