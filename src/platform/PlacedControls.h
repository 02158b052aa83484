#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

// Controls laid out at the designed place on a window (the rectangle already in pixels).
inline QPushButton* placedButton(QWidget* parent, const char* name, const QString& caption, const QRect& at,
                                 const QString& tip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setToolTip(tip);
    return b;
}

inline QLabel* placedCaption(QWidget* parent, const QString& text, const QRect& at, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// A box whose typed letters become upper case as they are typed.
inline void upperCaseTyping(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        if (text != text.toUpper()) {
            const int at = box->cursorPosition();
            box->setText(text.toUpper());
            box->setCursorPosition(at);
        }
    });
}

} // namespace platform
