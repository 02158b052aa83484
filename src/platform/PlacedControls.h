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

// A read-only value on a sunken panel, as the windows show a patient's or an item's facts.
inline QLabel* placedValue(QWidget* parent, const QString& name, const QRect& at)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A box that upper-cases what is typed into it, keeping the cursor where it was.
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
