#include "platform/Twips.h"
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {
namespace {
double dpiScale()
{
    if (auto* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInch() / 96.0;
    return 1.0;
}
}
// At 96 dpi 1500 twips give 100 pixels, at 120 dpi 125.
int twipsToPixels(int twips) { return int(std::lround(twips / 15.0 * dpiScale())); }
int pixelsToTwips(int pixels) { return int(std::lround(pixels * 15.0 / dpiScale())); }
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
}

namespace platform {
void centreOnScreen(QWidget& window)
{
    QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The frame, title bar included, is centred, and move() places that same frame's corner, so
    // both work on one rectangle.
    QRect r = window.frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    window.move(r.topLeft());
}

void maximise(QWidget& window)
{
    if (QScreen* s = window.screen())
        window.setGeometry(s->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
}

namespace platform {
void useDesignFont()
{
    if (!QFontDatabase::hasFamily("Segoe UI"))
        QFont::insertSubstitutions("Segoe UI", {"DejaVu Sans Condensed", "DejaVu Sans"});
}
}
