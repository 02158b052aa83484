#pragma once
#include "platform/Twips.h"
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

// A rectangle given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// A read-only value on a sunken panel, as the windows show a patient's or an item's facts; a
// header's values hold one blank until they are filled.
inline QLabel* placedValue(QWidget* parent, const QString& name, const QRect& at, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A hidden red note, right-aligned (a room class or mark-up on a frame's edge).
inline QLabel* placedNote(QWidget* parent, const char* name, const QRect& at)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    l->hide();
    return l;
}

inline void setBackground(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

// The blinking "VIP" banner at a window's top left, hidden until the patient is a VIP.
inline QLabel* placedVipBanner(QWidget* parent)
{
    auto* l = new QLabel("VIP", parent);
    l->setObjectName("lblVIP");
    l->setGeometry(twipsRect(120, 60, 1215, 390));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(QFont("Segoe UI", 14, QFont::Bold));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 192));
    l->setPalette(p);
    setBackground(l, QColor(255, 192, 192));
    l->hide();
    return l;
}

} // namespace platform
