/*
 * Paints the decision dialogs' backgrounds and lettered options in code, and turns mouse events on
 * an option into signals. Each background starts as a white pixmap on which a hand and wrapped
 * texts are drawn at fixed pixel positions. An option renders its text twice, plain and glowing,
 * into two labels at the same place; setLit() shows one and hides the other, while one event
 * filter serves both.
 */
#include "posting/DialogPictures.h"
#include "platform/Twips.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace posting {
namespace {

const QColor kHandRed(210, 20, 20);
const QColor kHandEdge(120, 0, 0);

void drawFinger(QPainter& p, const QRectF& r)
{
    // Half the width as radius rounds both ends of an upright finger fully.
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
}

// Saves the painter and sets it for a red hand; the caller restores it.
void handPaint(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kHandEdge, 1.5));
    p.setBrush(kHandRed);
}

// An open hand held up: stop.
void drawStopHand(QPainter& p, const QRectF& area)
{
    handPaint(p);
    const double w = area.width(), h = area.height();
    const double fw = w * 0.17;
    const double tops[] = {0.16, 0.04, 0.0, 0.10};
    // Each finger starts 19 % of the width after the one before, 17 % for itself and 2 % as gap,
    // and its own top makes the finger lengths differ.
    for (int i = 0; i < 4; ++i)
        drawFinger(p, QRectF(area.left() + w * 0.2 + i * (fw + w * 0.02), area.top() + h * tops[i], fw, h * 0.55));
    p.save();
    // The origin is moved to the thumb's base first, so that the rotation leans the thumb to the
    // left about that point. The inner save and restore keep the palm upright.
    p.translate(area.left() + w * 0.22, area.top() + h * 0.62);
    p.rotate(-40);
    drawFinger(p, QRectF(-fw * 0.5, -h * 0.30, fw, h * 0.36));
    p.restore();
    // The palm is drawn last, over the fingers' lower ends and the thumb's base, so that their
    // outlines do not show through it.
    p.drawRoundedRect(QRectF(area.left() + w * 0.18, area.top() + h * 0.42, w * 0.78, h * 0.52), w * 0.18, w * 0.18);
    p.restore();
}

// A fist with the forefinger pointing right.
void drawPointingHand(QPainter& p, const QRectF& area)
{
    handPaint(p);
    const double w = area.width(), h = area.height();
    drawFinger(p, QRectF(area.left() + w * 0.35, area.top() + h * 0.18, w * 0.65, h * 0.20));
    // The folded fingers touch, at 40, 57 and 74 % of the height; the back of the hand then covers
    // their left ends.
    for (int i = 0; i < 3; ++i)
        drawFinger(p, QRectF(area.left() + w * 0.30, area.top() + h * (0.40 + i * 0.17), w * 0.32, h * 0.17));
    p.drawRoundedRect(QRectF(area.left(), area.top() + h * 0.20, w * 0.42, h * 0.78), w * 0.12, w * 0.12);
    p.restore();
}

QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    return pm;
}

void drawWrapped(QPainter& p, const QRect& r, const QString& text, int pixelSize, bool bold, const QColor& c,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, int(align) | Qt::TextWordWrap, text);
}

QPixmap optionPixmap(const QString& text, const QColor& color, const QSize& size, bool glow)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setBold(true);
    f.setItalic(true);
    // The lettering starts at 62 % of the height, so 40 pixels give 24, and 8 is the floor even
    // for a text still too wide then.
    int px = std::max(8, int(size.height() * 0.62));
    f.setPixelSize(px);
    // Shrink the lettering until it fits the picture's width.
    while (px > 8 && QFontMetrics(f).horizontalAdvance(text) > size.width() - 8) {
        f.setPixelSize(--px);
    }
    QPainterPath path;
    const QFontMetrics fm(f);
    // addText() takes the baseline. With a height of 40, an ascent of 20 and a descent of 4 it
    // lies at 28, leaving 8 pixels above and below. The 4 pixels at the left are half of the 8
    // kept free in the width.
    path.addText(4, (size.height() + fm.ascent() - fm.descent()) / 2.0, f, text);
    if (glow) {
        // Translucent strokes of 7, 5 and 3 pixels overlap, so the glow is densest next to the
        // letters. The fill comes afterwards and covers the strokes' inner halves.
        for (int width = 7; width >= 3; width -= 2)
            p.strokePath(path, QPen(QColor(255, 220, 90, 110), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(path, color);
    return pm;
}

} // namespace

QPixmap overStockBackground()
{
    QPixmap pm = blank(314, 163);
    QPainter p(&pm);
    drawStopHand(p, QRectF(12, 62, 52, 80));
    drawWrapped(p, QRect(86, 6, 222, 52), "Stock is not available to fill subscription.", 15, true, QColor(40, 40, 40));
    return pm;
}

QPixmap overQtyBackground()
{
    QPixmap pm = blank(400, 300);
    QPainter p(&pm);
    drawPointingHand(p, QRectF(12, 110, 70, 56));
    drawWrapped(p, QRect(88, 8, 304, 36), "Transaction Suspended", 20, true, QColor(200, 0, 0));
    drawWrapped(p, QRect(88, 48, 300, 24), "Pls. verify the following quantities", 14, false, QColor(40, 40, 40));
    drawWrapped(p, QRect(88, 244, 300, 24), "Are the enries correct?", 15, true, QColor(40, 40, 40));
    return pm;
}

OptionPictures::OptionPictures(QWidget* dialog, const QString& name, const QString& text, const QColor& color,
                               const QRect& twips)
    : QObject(dialog)
    , m_normal(new QLabel(dialog))
    , m_lit(new QLabel(dialog))
{
    const QRect r = platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    int i = 0;
    // The index both names the label and picks the glow. Both labels need the filter, because
    // either may be the one under the pointer.
    for (QLabel* l : {m_normal, m_lit}) {
        l->setObjectName(QString("%1(%2)").arg(name).arg(i));
        l->setPixmap(optionPixmap(text, color, r.size(), i == 1));
        l->setGeometry(r);
        l->setMouseTracking(true);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        ++i;
    }
    m_lit->hide();
}

void OptionPictures::setLit(bool lit)
{
    m_lit->setVisible(lit);
    m_normal->setVisible(!lit);
}

// isHidden() tells the label's own state, so the answer holds while the dialog itself is not on
// screen; isVisible() would be false then.
bool OptionPictures::isLit() const { return !m_lit->isHidden(); }

bool OptionPictures::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        emit hovered();
        break;
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QWidget*>(watched);
        // The label pressed also gets the release, wherever the pointer is by then, so dragging
        // off the picture before letting go cancels the click.
        if (m->button() == Qt::LeftButton && label->rect().contains(m->position().toPoint())) {
            emit clicked();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace posting
