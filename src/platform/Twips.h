#pragma once

namespace platform {
// Sizes in the window designs are in twips: 15 twips to a pixel at 96 dpi, scaled by the
// screen's logical dpi.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
}
