#pragma once
#include <QLabel>

namespace returns {

// A bordered label holding a value of a window's header.
inline QLabel* valueLabel(QWidget* parent, const QString& name, const QRect& at)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // In the window colour, as the design's value boxes are.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    l->setPalette(p);
    return l;
}

} // namespace returns
