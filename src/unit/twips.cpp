// Twips to pixels on the widget's own screen.
#include "unit/twips.h"

#include <QWidget>
#include <cmath>

namespace merovan::unit {

// Turns twip lengths into whole pixels for the widget, taking the horizontal dpi for lefts and
// widths and the vertical for tops and heights. Halves round away from zero: 374.045 twips at 96
// dpi are 24.94, so 25 pixels.
int twipsToPixels(double twips, double dotsPerInch) {
  return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

void placeTwips(QWidget* widget, const TwipsPlace& place) {
  const int dpiX = widget->logicalDpiX();
  const int dpiY = widget->logicalDpiY();
  // Place and size are rounded apart, so left plus width can differ by a pixel from the rounded
  // right edge.
  widget->setGeometry(twipsToPixels(place.left, dpiX), twipsToPixels(place.top, dpiY),
                      twipsToPixels(place.width, dpiX), twipsToPixels(place.height, dpiY));
}

void resizeTwips(QWidget* widget, double widthTwips, double heightTwips) {
  widget->resize(twipsToPixels(widthTwips, widget->logicalDpiX()),
                 twipsToPixels(heightTwips, widget->logicalDpiY()));
}

void setHeightTwips(QWidget* widget, double heightTwips) {
  widget->resize(widget->width(), twipsToPixels(heightTwips, widget->logicalDpiY()));
}

void moveTwips(QWidget* widget, double leftTwips, double topTwips) {
  widget->move(twipsToPixels(leftTwips, widget->logicalDpiX()),
               twipsToPixels(topTwips, widget->logicalDpiY()));
}

}  // namespace merovan::unit
