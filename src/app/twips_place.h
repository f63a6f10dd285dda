// Places and sizes of the window layout, given in twips, applied to widgets.
#pragma once

class QWidget;

namespace merovan::app {

/// Left, top, width and height in twips, inside the widget's container.
struct TwipsPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

/// Gives the widget its place, converted at the widget's logical dpi.
void placeTwips(QWidget* widget, const TwipsPlace& place);
/// Gives the widget its size, keeping its place.
void resizeTwips(QWidget* widget, double widthTwips, double heightTwips);

}  // namespace merovan::app
