// Twips to pixels at the widget's own logical dpi.
#include "app/twips_place.h"

#include <QWidget>

#include "context/twips.h"

namespace merovan::app {

using context::twipsToPixels;

// Converts twips to pixels with the widget's horizontal dpi for left and width and its vertical
// dpi for top and height, so both axes stay right where they differ.
void placeTwips(QWidget* widget, const TwipsPlace& place) {
  const int dpiX = widget->logicalDpiX();
  const int dpiY = widget->logicalDpiY();
  widget->setGeometry(twipsToPixels(place.left, dpiX), twipsToPixels(place.top, dpiY),
                      twipsToPixels(place.width, dpiX), twipsToPixels(place.height, dpiY));
}

// Leaves the widget's position alone, unlike placeTwips.
void resizeTwips(QWidget* widget, double widthTwips, double heightTwips) {
  widget->resize(twipsToPixels(widthTwips, widget->logicalDpiX()),
                 twipsToPixels(heightTwips, widget->logicalDpiY()));
}

}  // namespace merovan::app
