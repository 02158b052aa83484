#pragma once
#include <QRect>

class QWidget;

namespace platform {
// Sizes in the window designs are in twips: 15 twips to a pixel at 96 dpi, scaled by the
// screen's logical dpi.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// A design's left, top, width and height in twips as a rectangle in pixels.
QRect twipsRect(int left, int top, int width, int height);
// Moves a top-level window to the centre of its screen.
void centreOnScreen(QWidget& window);
// Maximises a top-level window before it is shown; a desktop without a window manager, which
// would open it at its own small size, still gives it the screen's whole working area.
void maximise(QWidget& window);
// The windows are designed in Segoe UI; where it is missing, a face of about its width stands
// in, so that the designed sizes hold their texts. Called once the application exists.
void useDesignFont();
}
