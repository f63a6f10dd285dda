// Places and sizes in twips (1/1440 inch), applied to widgets at their own screen's logical dpi: 15 twips
// are one pixel at 96 dpi.
#pragma once

class QWidget;

namespace merovan::unit {

inline constexpr double twipsPerInch = 1440;

/// Left, top, width and height in twips, inside the widget's container.
struct TwipsPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

/// Pixels for a length in twips on a screen of `dotsPerInch` logical dots per inch, to the nearest pixel.
int twipsToPixels(double twips, double dotsPerInch);

/// Gives the widget its place and size.
void placeTwips(QWidget* widget, const TwipsPlace& place);
/// Gives the widget its size, keeping its place.
void resizeTwips(QWidget* widget, double widthTwips, double heightTwips);
/// Sets the widget's height, keeping its place and width.
void setHeightTwips(QWidget* widget, double heightTwips);
/// Moves the widget, keeping its size.
void moveTwips(QWidget* widget, double leftTwips, double topTwips);

/// The "Settings" frame's heights: with and without the lower rows uncovered.
inline constexpr double settingsFrameFullHeight = 7695;
inline constexpr double settingsFrameShortHeight = 6615;
/// Where every unit panel sits, just under the tab strip.
inline constexpr double panelLeft = 0;
inline constexpr double panelTop = 374.045;

}  // namespace merovan::unit
