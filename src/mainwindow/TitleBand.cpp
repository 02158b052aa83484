/*
 * Paints a gradient title strip and draws small round status icons in code. The strip's layout is
 * worked out from the widget's current size at each paint, so resizing needs no stored geometry.
 */
#include "mainwindow/TitleBand.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TitleBand::TitleBand(const QString& title, const QIcon& icon, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
{
    setObjectName("picTitle");
}

void TitleBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(192, 192, 255));
    band.setColorAt(1, QColor(0, 0, 128));
    p.fillRect(rect(), band);
    // Leaves 4 pixels above and below the icon: a height of 40 gives a side of 32, and the title's
    // area then starts at 44, 6 pixels past the icon's right edge.
    const int side = height() - 8;
    m_icon.paint(&p, QRect(6, 4, side, side));
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(side + 12, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, m_title);
}

QIcon noticeStatusImage(const QString& key)
{
    QPixmap pm(16, 16);
    // A new pixmap's contents are undefined, so the corners outside the disc must be cleared.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Any key other than "clear" gets the red mark.
    const bool cleared = key == "clear";
    p.setPen(QPen(cleared ? QColor(0, 110, 40) : QColor(150, 20, 20), 1));
    p.setBrush(cleared ? QColor(60, 180, 90) : QColor(235, 80, 60));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (cleared) {
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
        p.drawPoint(QPointF(8, 11.5));
    }
    return QIcon(pm);
}
