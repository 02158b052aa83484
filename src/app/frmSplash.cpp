/*
 * Draws the start-up splash and keeps its one instance in g_splash. instance() creates the window
 * on demand, loaded() asks without creating it, and unload() deletes it and clears the pointer so
 * that a later instance() builds a fresh one. References taken from instance() end with unload().
 */
#include "app/frmSplash.h"
#include "app/Globals.h"
#include "platform/Twips.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
frmSplash* g_splash = nullptr;
const bool g_hook = (mdlMain::addResetHook(&frmSplash::unload), true);
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setFixedSize(platform::twipsToPixels(6000), platform::twipsToPixels(3000));
    setAutoFillBackground(true);
    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    pb->setMinimum(0);
    // One step for each entry in the chain of ConnectAll, so the bar is full when the last
    // component has connected.
    pb->setMaximum(17);
    pb->setValue(0);
    pb->setTextVisible(false);
    Label1 = new QLabel(tr("Loading..."), this);
    Label1->setObjectName("Label1");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(pb);
    layout->addWidget(Label1);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    // The picture: the program's name on a band in the window's colours, with a frame.
    QPainter p(this);
    const QRect band(0, 0, width(), height() * 55 / 100);
    p.fillRect(band, palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    p.setFont(f);
    // The name is centred in the upper two thirds of the band and the smaller line below in its
    // lower half.
    p.drawText(band.adjusted(0, 0, 0, -band.height() / 3), Qt::AlignCenter, QStringLiteral("Dalvo Vuzerevoze"));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 1.1);
    p.setFont(small);
    p.drawText(band.adjusted(0, band.height() / 2, 0, 0), Qt::AlignCenter, tr("Central Supply Room — Dispensing and Charging"));
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to keep
    // the right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

frmSplash& frmSplash::instance()
{
    if (!g_splash)
        g_splash = new frmSplash;
    return *g_splash;
}

bool frmSplash::loaded() { return g_splash != nullptr; }

void frmSplash::unload()
{
    delete g_splash;
    g_splash = nullptr;
}
