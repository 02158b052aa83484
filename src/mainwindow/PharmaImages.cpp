/*
 * Draws the icons and caption strips in code, so no image files are needed. Small shape routines
 * paint on the common canvas, two tables combine them into pictures by tree key or toolbar
 * position, and iconOf renders the chosen one. Later shapes cover earlier ones, so the order of
 * calls within a picture is part of the drawing, and each routine sets its own pen and brush.
 * treeImage and toolbarImage keep their icons after the first request, while returnsImage and
 * banner draw afresh. Pixmaps need a QGuiApplication, so call these functions only once it exists.
 */
#include "mainwindow/PharmaImages.h"
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace pharmaimages {
namespace {

// Every picture is drawn on a 32 by 32 canvas and scaled.
using Drawing = std::function<void(QPainter&)>;

// Each size is drawn from the shapes rather than shrunk from one bitmap, which keeps the small
// icons sharp. The scale maps canvas units to pixels: at size 16 a unit is half a pixel, at 48 one
// and a half. The painter ends before addPixmap, so the icon takes a finished pixmap that is no
// longer being painted on.
QIcon iconOf(const Drawing& draw)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

const QColor kOutline(60, 60, 70);

// x is the middle of the figure, y roughly its top and s its scale. The Patient picture, at (16,
// 6) with 1.35, has its head centred at y 11.4 and its base at 28.95, from x 6.55 to 25.45.
void person(QPainter& p, double x, double y, double s, const QColor& colour)
{
    QLinearGradient g(x, y, x, y + 14 * s);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(160), 0.8));
    p.setBrush(QColor(250, 214, 170));
    p.drawEllipse(QPointF(x, y + 4 * s), 3.6 * s, 3.8 * s);
    QPainterPath body;
    body.moveTo(x - 7 * s, y + 17 * s);
    body.cubicTo(x - 7 * s, y + 9 * s, x + 7 * s, y + 9 * s, x + 7 * s, y + 17 * s);
    body.closeSubpath();
    p.setBrush(g);
    p.drawPath(body);
}

void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    // The cut corner takes 30 percent of the width, and the ruled lines start 2 units below it. A
    // page 20 wide with its top at 3 gets a fold of 6 and lines from y 11 on.
    const double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(QPen(QColor(150, 160, 180), 1.2));
    for (double y = r.top() + fold + 2; y < r.bottom() - 2; y += 3.5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void checkMark(QPainter& p, const QPointF& at, double s, const QColor& colour = QColor(30, 150, 50))
{
    p.setPen(QPen(colour, 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(at.x() - 5 * s, at.y());
    path.lineTo(at.x() - 1.5 * s, at.y() + 4 * s);
    path.lineTo(at.x() + 6 * s, at.y() - 5 * s);
    p.drawPath(path);
}

void crossMark(QPainter& p, const QPointF& at, double s)
{
    p.setPen(QPen(QColor(200, 30, 30), 3 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(-4 * s, -4 * s), at + QPointF(4 * s, 4 * s));
    p.drawLine(at + QPointF(4 * s, -4 * s), at + QPointF(-4 * s, 4 * s));
}

void coin(QPainter& p, const QPointF& c, double r, bool cancelled)
{
    // The highlight sits up and to the left by a third of the radius, which makes the disc look
    // round. The sign's line widths follow r, so it stays in proportion on the smaller toolbar
    // coin.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(255, 236, 140));
    g.setColorAt(1, QColor(205, 150, 20));
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // The peso sign: a P with two bars across its bowl.
    p.setPen(QPen(QColor(120, 75, 0), r * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath sign;
    sign.moveTo(c.x() - r * 0.3, c.y() + r * 0.6);
    sign.lineTo(c.x() - r * 0.3, c.y() - r * 0.55);
    sign.lineTo(c.x() + r * 0.1, c.y() - r * 0.55);
    sign.cubicTo(c.x() + r * 0.55, c.y() - r * 0.55, c.x() + r * 0.55, c.y() + r * 0.1, c.x() + r * 0.1, c.y() + r * 0.1);
    sign.lineTo(c.x() - r * 0.3, c.y() + r * 0.1);
    p.drawPath(sign);
    p.drawLine(QPointF(c.x() - r * 0.55, c.y() - r * 0.32), QPointF(c.x() + r * 0.5, c.y() - r * 0.32));
    p.drawLine(QPointF(c.x() - r * 0.55, c.y() - r * 0.12), QPointF(c.x() + r * 0.52, c.y() - r * 0.12));
    // The slash comes last to lie over the sign; its ends are about 1.13 r from the centre, just
    // past the rim.
    if (cancelled) {
        p.setPen(QPen(QColor(200, 30, 30), r * 0.22, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-r * 0.8, r * 0.8), c + QPointF(r * 0.8, -r * 0.8));
    }
}

void trash(QPainter& p, bool full)
{
    p.setPen(QPen(kOutline, 1.2));
    QLinearGradient g(8, 0, 24, 0);
    g.setColorAt(0, QColor(170, 180, 190));
    g.setColorAt(1, QColor(110, 120, 135));
    // The papers go in before the can: they reach down to y 12, and the lid and body, starting at
    // 8 and 10, then cover their lower ends.
    if (full) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 4, 8, 8));
        p.setBrush(QColor(250, 240, 190));
        p.drawRect(QRectF(15, 3, 7, 9));
    }
    p.setBrush(g);
    p.drawPolygon(QPolygonF({{8, 10}, {24, 10}, {22, 29}, {10, 29}}));
    p.drawRoundedRect(QRectF(6, 8, 20, 3), 1, 1);
    for (double x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 13), QPointF(x, 26));
}

void building(QPainter& p, bool many)
{
    p.setPen(QPen(kOutline, 1));
    QLinearGradient g(0, 6, 0, 30);
    g.setColorAt(0, QColor(235, 238, 245));
    g.setColorAt(1, QColor(185, 195, 215));
    p.setBrush(g);
    if (many) {
        p.drawRect(QRectF(2, 12, 10, 17));
        p.drawRect(QRectF(20, 12, 10, 17));
    }
    // Drawn after the side wings so that it overlaps their inner edges. Both widths centre on x 16
    // (9 + 7 or 6 + 10), so the cross and the door need only one position.
    p.drawRect(QRectF(many ? 9 : 6, 6, many ? 14 : 20, 23));
    const double cx = 16;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    p.drawRect(QRectF(cx - 1.5, 9, 3, 9));
    p.drawRect(QRectF(cx - 4.5, 12, 9, 3));
    p.setBrush(QColor(90, 130, 190));
    p.drawRect(QRectF(cx - 2.5, 22, 5, 7));
    if (many)
        for (double x : {4.5, 22.5})
            for (double y : {15.0, 21.0})
                p.drawRect(QRectF(x, y, 5, 3));
}

void tray(QPainter& p, bool on)
{
    const QColor base = on ? QColor(40, 110, 200) : QColor(140, 145, 155);
    QLinearGradient g(0, 12, 0, 28);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(1, base);
    // The sheet has to come before the tray, whose front covers its lower end. page also changes
    // the pen and brush, so the tray's are set after it.
    page(p, QRectF(9, 3, 14, 15));
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(g);
    p.drawPolygon(QPolygonF({{3, 15}, {10, 15}, {12, 19}, {20, 19}, {22, 15}, {29, 15}, {29, 28}, {3, 28}}));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 200, 80));
        p.drawEllipse(QPointF(25, 23.5), 2.2, 2.2);
    }
}

void pill(QPainter& p, const QPointF& c, double s)
{
    // Saving and restoring keeps the move and turn away from later shapes, such as the magnifier
    // that follows the pill in toolbar picture 11.
    p.save();
    p.translate(c);
    p.rotate(-35);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(230, 60, 60));
    // Qt counts chord angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // start and span give the left half of the ellipse. The rectangle fills from that ellipse's
    // middle to the seam at 0; with the mirrored white half the capsule is 16 * s long.
    p.drawChord(QRectF(-8 * s, -3.5 * s, 8 * s, 7 * s), 90 * 16, 180 * 16);
    p.drawRect(QRectF(-4 * s, -3.5 * s, 4 * s, 7 * s));
    p.setBrush(Qt::white);
    p.drawChord(QRectF(0, -3.5 * s, 8 * s, 7 * s), -90 * 16, 180 * 16);
    p.drawRect(QRectF(0, -3.5 * s, 4 * s, 7 * s));
    p.restore();
}

void arrowLeft(QPainter& p, const QRectF& r, const QColor& colour)
{
    // The head takes 45 percent of the width and the shaft the middle 40 percent of the height. In
    // the box at (4, 7), 24 by 18, the head ends at x 14.8 and the shaft runs from y 12.4 to 19.6.
    QPainterPath a;
    const double midY = r.center().y();
    a.moveTo(r.left(), midY);
    a.lineTo(r.left() + r.width() * 0.45, r.top());
    a.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.3);
    a.lineTo(r.right(), r.top() + r.height() * 0.3);
    a.lineTo(r.right(), r.bottom() - r.height() * 0.3);
    a.lineTo(r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.3);
    a.lineTo(r.left() + r.width() * 0.45, r.bottom());
    a.closeSubpath();
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawPath(a);
}

void pencil(QPainter& p, const QPointF& tip, double length, const QColor& colour)
{
    p.save();
    p.translate(tip);
    // After this turn the x axis runs up and to the right from the tip, and the parts are laid
    // along it: for length 22 the point is 0 to 5, the shaft 5 to 19 and the eraser 19 to 22. The
    // length must be more than 8, or no shaft is left.
    p.rotate(-45);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(240, 215, 160));
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(5, -2.5);
    point.lineTo(5, 2.5);
    point.closeSubpath();
    p.drawPath(point);
    p.setBrush(colour);
    p.drawRect(QRectF(5, -2.5, length - 8, 5));
    p.setBrush(QColor(240, 150, 170));
    p.drawRect(QRectF(length - 3, -2.5, 3, 5));
    p.restore();
}

void receipt(QPainter& p)
{
    QPainterPath path;
    path.moveTo(6, 3);
    path.lineTo(24, 3);
    path.lineTo(24, 29);
    // The torn edge.
    for (double x = 24; x > 6; x -= 3) {
        // Each pass cuts one tooth, 3 wide and 2 deep. Going from 24 down to 6 makes six of them
        // and ends in the lower left corner, from where closing the path draws the left side.
        path.lineTo(x - 1.5, 27);
        path.lineTo(x - 3, 29);
    }
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(255, 253, 235));
    p.drawPath(path);
    p.setPen(QPen(QColor(150, 160, 180), 1.2));
    for (double y = 8; y < 24; y += 4)
        p.drawLine(QPointF(9, y), QPointF(21, y));
}

void magnifier(QPainter& p, const QPointF& c, double r)
{
    p.setPen(QPen(QColor(90, 60, 30), r * 0.55, Qt::SolidLine, Qt::RoundCap));
    // The handle starts on the rim, as 0.7 r on both axes is 0.99 r from the centre. Drawn first,
    // its rounded inner end disappears under the lens.
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.7, r * 1.7));
    QRadialGradient g(c - QPointF(r / 3, r / 3), r);
    g.setColorAt(0, QColor(230, 245, 255));
    g.setColorAt(1, QColor(150, 200, 240));
    p.setPen(QPen(QColor(70, 80, 95), r * 0.25));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void gear(QPainter& p, const QPointF& c, double r)
{
    QPainterPath g;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, alternate between the full radius and 0.78 of it: 13 and
    // 10.14 for the toolbar's gear.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = i * M_PI / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.78;
        const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        i == 0 ? g.moveTo(pt) : g.lineTo(pt);
    }
    g.closeSubpath();
    g.addEllipse(c, r * 0.32, r * 0.32);
    // Under this rule the circle inside the outline is a hole, so the background shows through the
    // hub.
    g.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(70, 75, 85), 1));
    p.setBrush(QColor(150, 160, 175));
    p.drawPath(g);
}

void tank(QPainter& p)
{
    QLinearGradient g(9, 0, 23, 0);
    g.setColorAt(0, QColor(80, 170, 90));
    g.setColorAt(0.45, QColor(160, 230, 165));
    g.setColorAt(1, QColor(40, 120, 55));
    p.setPen(QPen(QColor(30, 80, 40), 1));
    p.setBrush(QColor(120, 125, 130));
    p.drawRect(QRectF(13.5, 2, 5, 5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(9, 6, 14, 24), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    // The size is in canvas units, so the letters scale with the icon.
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(9, 13, 14, 10), Qt::AlignCenter, "O2");
}

void list(QPainter& p)
{
    page(p, QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 200));
    // Four markers, centred at y 11, 15.5, 20 and 24.5.
    for (double y = 11; y < 27; y += 4.5)
        p.drawRect(QRectF(8.5, y - 1.3, 2.6, 2.6));
}

void key(QPainter& p, const QPointF& at, double s)
{
    p.setPen(QPen(QColor(150, 110, 10), 1));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(at, 3.2 * s, 3.2 * s);
    p.drawRect(QRectF(at.x() + 2.5 * s, at.y() - 1.1 * s, 8 * s, 2.2 * s));
    p.drawRect(QRectF(at.x() + 8 * s, at.y(), 1.6 * s, 3 * s));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 1.1 * s, 1.1 * s);
}

void box(QPainter& p)
{
    QLinearGradient g(0, 10, 0, 29);
    g.setColorAt(0, QColor(225, 185, 120));
    g.setColorAt(1, QColor(185, 135, 70));
    p.setPen(QPen(QColor(120, 80, 30), 1));
    p.setBrush(g);
    p.drawRect(QRectF(9, 12, 20, 17));
    p.drawLine(QPointF(9, 17), QPointF(29, 17));
}

const QHash<QString, Drawing>& treeDrawings()
{
    // Keys are matched exactly, case included: "lt" has to be asked for in small letters.
    static const QHash<QString, Drawing> d{
        {"CommOn", [](QPainter& p) { tray(p, true); }},
        {"CommOff", [](QPainter& p) { tray(p, false); }},
        {"AllPatients",
         [](QPainter& p) {
             person(p, 21, 5, 1.0, QColor(90, 120, 180));
             person(p, 11, 9, 1.15, QColor(40, 110, 200));
         }},
        {"Patient", [](QPainter& p) { person(p, 16, 6, 1.35, QColor(40, 110, 200)); }},
        {"AllStations", [](QPainter& p) { building(p, true); }},
        {"Station", [](QPainter& p) { building(p, false); }},
        {"TrashEmpty", [](QPainter& p) { trash(p, false); }},
        {"Trash", [](QPainter& p) { trash(p, true); }},
        {"UnitDose", [](QPainter& p) { pill(p, QPointF(16, 16), 1.6); }},
        {"Peso", [](QPainter& p) { coin(p, QPointF(16, 16), 13, false); }},
        {"PesoCancelled", [](QPainter& p) { coin(p, QPointF(16, 16), 13, true); }},
        {"lt", [](QPainter& p) { arrowLeft(p, QRectF(4, 7, 24, 18), QColor(40, 110, 200)); }},
    };
    return d;
}

const QHash<int, Drawing>& toolbarDrawings()
{
    // The key is the button's position. 3, 6, 13 and 17 have no drawing and so give an empty icon.
    static const QHash<int, Drawing> d{
        {1,
         [](QPainter& p) {
             tray(p, true);
             checkMark(p, QPointF(20, 9), 1.0);
         }},
        {2, [](QPainter& p) { gear(p, QPointF(16, 16), 13); }},
        {4,
         [](QPainter& p) {
             page(p, QRectF(4, 3, 19, 26));
             pencil(p, QPointF(13, 26), 22, QColor(250, 190, 40));
         }},
        {5,
         [](QPainter& p) {
             person(p, 12, 5, 1.2, QColor(30, 140, 120));
             pill(p, QPointF(23, 24), 1.0);
         }},
        {7,
         [](QPainter& p) {
             box(p);
             arrowLeft(p, QRectF(2, 3, 18, 12), QColor(40, 160, 70));
         }},
        {8,
         [](QPainter& p) {
             page(p, QRectF(4, 3, 19, 26));
             pencil(p, QPointF(13, 26), 22, QColor(210, 40, 40));
         }},
        {9,
         [](QPainter& p) {
             page(p, QRectF(4, 3, 24, 26));
             person(p, 12, 9, 0.8, QColor(40, 110, 200));
         }},
        {10, [](QPainter& p) { list(p); }},
        {11,
         [](QPainter& p) {
             pill(p, QPointF(12, 22), 1.1);
             magnifier(p, QPointF(16, 12), 7.5);
         }},
        {12, [](QPainter& p) { tank(p); }},
        {14,
         [](QPainter& p) {
             receipt(p);
             coin(p, QPointF(22, 22), 8, false);
         }},
        {15,
         [](QPainter& p) {
             receipt(p);
             checkMark(p, QPointF(21, 21), 1.1);
         }},
        {16,
         [](QPainter& p) {
             receipt(p);
             crossMark(p, QPointF(21, 22), 1.1);
         }},
        {18,
         [](QPainter& p) {
             person(p, 13, 4, 1.3, QColor(40, 110, 200));
             key(p, QPointF(19, 24), 1.0);
         }},
    };
    return d;
}

} // namespace

QIcon treeImage(const QString& key)
{
    static QHash<QString, QIcon> made;
    // An unknown key gives an empty icon, which is remembered too, so the drawings are searched
    // only once per key. The cache has no lock and is meant for the GUI thread, where pixmaps are
    // made.
    if (!made.contains(key)) {
        const auto it = treeDrawings().find(key);
        made.insert(key, it == treeDrawings().end() ? QIcon() : iconOf(it.value()));
    }
    return made.value(key);
}

QIcon toolbarImage(int position)
{
    static QHash<int, QIcon> made;
    if (!made.contains(position)) {
        const auto it = toolbarDrawings().find(position);
        made.insert(position, it == toolbarDrawings().end() ? QIcon() : iconOf(it.value()));
    }
    return made.value(position);
}

QIcon returnsImage()
{
    // Not cached: each call renders all five sizes again, so a caller that needs the icon often
    // should keep it.
    return iconOf([](QPainter& p) {
        building(p, false);
        arrowLeft(p, QRectF(1, 18, 14, 11), QColor(40, 160, 70));
    });
}

QPixmap banner(const QString& text, const QColor& colour, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.lighter(170));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // One pixel inside the edge, so the smoothed outline is not cut off.
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(1, 1, -1, -1), 6, 6);
    QFont f("Segoe UI");
    // Whole-number arithmetic with a floor of 10: a strip 40 high gives 22, while one 18 high
    // gives 9, which is raised to 10.
    f.setPixelSize(std::max(10, size.height() * 11 / 20));
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    return pm;
}

} // namespace pharmaimages
