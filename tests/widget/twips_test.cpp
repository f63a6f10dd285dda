// Twips to pixels: 15 twips to the pixel at 96 dpi, scaled by the logical dpi, to the nearest pixel.
#include <gtest/gtest.h>

#include <QWidget>

#include "unit/twips.h"

namespace merovan::testing {
namespace {

// Checks the conversion as plain arithmetic, then its use in placing and resizing a widget. The
// expected pixels follow twips * dpi / 1440, rounded to the nearest whole number.
struct TwipsCase {
  double twips;
  double dotsPerInch;
  int pixels;
  friend void PrintTo(const TwipsCase& c, std::ostream* out) {
    *out << c.twips << " twips at " << c.dotsPerInch << " dpi";
  }
};

class TwipsTest : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsTest, ConvertsToTheNearestPixel) {
  EXPECT_EQ(unit::twipsToPixels(GetParam().twips, GetParam().dotsPerInch), GetParam().pixels);
}

// 7 twips at 96 dpi are 0.47 pixels and give 0, while 8 are 0.53 and give 1. An exact half goes
// up: 8535 at 144 dpi is 853.5 and gives 854.
INSTANTIATE_TEST_SUITE_P(Lengths, TwipsTest,
                         ::testing::Values(TwipsCase{0, 96, 0}, TwipsCase{15, 96, 1}, TwipsCase{7, 96, 0},
                                           TwipsCase{8, 96, 1}, TwipsCase{374.045, 96, 25},
                                           TwipsCase{8535, 96, 569}, TwipsCase{11055, 96, 737},
                                           TwipsCase{8535, 144, 854}, TwipsCase{1440, 120, 120},
                                           TwipsCase{327, 192, 44}));

class TwipsPlaceTest : public ::testing::Test {};

TEST_F(TwipsPlaceTest, PlacesAWidgetAtItsOwnDpi) {
  QWidget widget;
  unit::placeTwips(&widget, {240, 3480, 3375, 3015});
  // The dpi depends on the screen, so the expected geometry is computed from the widget's own
  // values, x for left and width, y for top and height.
  const int x = widget.logicalDpiX();
  const int y = widget.logicalDpiY();
  EXPECT_EQ(widget.geometry(), QRect(unit::twipsToPixels(240, x), unit::twipsToPixels(3480, y),
                                     unit::twipsToPixels(3375, x), unit::twipsToPixels(3015, y)));
  // Resizing must leave the position from placeTwips() as it was.
  unit::resizeTwips(&widget, 1695, 315);
  EXPECT_EQ(widget.pos(), QPoint(unit::twipsToPixels(240, x), unit::twipsToPixels(3480, y)));
  EXPECT_EQ(widget.size(), QSize(unit::twipsToPixels(1695, x), unit::twipsToPixels(315, y)));
}

}  // namespace
}  // namespace merovan::testing
