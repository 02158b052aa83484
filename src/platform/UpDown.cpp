/*
 * Stacks two auto-repeating arrow buttons in one widget and passes their clicks on as its own
 * signals, splitting its height between them at each resize.
 */
#include "platform/UpDown.h"
#include <QResizeEvent>
#include <QToolButton>

namespace platform {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    for (auto* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setIconSize(QSize(7, 7));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName("up");
    m_down->setObjectName("down");
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, &UpDown::UpClick);
    connect(m_down, &QToolButton::clicked, this, &UpDown::DownClick);
}

void UpDown::resizeEvent(QResizeEvent* e)
{
    const int h = e->size().height();
    m_up->setGeometry(0, 0, e->size().width(), h / 2);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    m_down->setGeometry(0, h / 2, e->size().width(), h - h / 2);
}

} // namespace platform
