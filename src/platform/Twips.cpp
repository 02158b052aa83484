#include "platform/Twips.h"
#include <QGuiApplication>
#include <QScreen>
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
int twipsToPixels(int twips) { return int(std::lround(twips / 15.0 * dpiScale())); }
int pixelsToTwips(int pixels) { return int(std::lround(pixels * 15.0 / dpiScale())); }
}
