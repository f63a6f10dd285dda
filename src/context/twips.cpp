// Twips to pixels on the widget's own screen.
#include "context/twips.h"

#include <QWidget>
#include <cmath>

namespace merovan::context {

// Rounds to the nearest pixel, halves away from zero: 100 twips at 96 dots per inch are 6.67, so
// 7.
int twipsToPixels(double twips, double dotsPerInch) {
  return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

void setHeightTwips(QWidget* widget, double heightTwips) {
  widget->resize(widget->width(), twipsToPixels(heightTwips, widget->logicalDpiY()));
}

void moveTwips(QWidget* widget, double leftTwips, double topTwips) {
  // Each axis uses its own resolution, since the two can differ.
  widget->move(twipsToPixels(leftTwips, widget->logicalDpiX()),
               twipsToPixels(topTwips, widget->logicalDpiY()));
}

}  // namespace merovan::context
