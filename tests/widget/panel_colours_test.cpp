// The colours of the panels: set in the palettes, and really painted by the style.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <array>
#include <string>

#include "app/window_style.h"
#include "control_description.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

const QColor darkRed(128, 0, 0);
const QColor red(192, 0, 0);
const QColor white(255, 255, 255);
const QColor dimmed(205, 120, 120);  // text of a disabled control
// The system's highlight-text colour of these tests: none of the panel's own colours, so that a label
// painted white or black where it should follow the system shows.
const QColor systemHighlightText(0, 160, 255);

struct ColourCase {
  const char* name;
  QColor background;
  QColor text;  // invalid: the system's highlight-text colour
};

// One control of every coloured kind, and every exception.
const std::array colourCases{
    ColourCase{"Command64", red, white},     // button
    ColourCase{"Command6", red, white},      // button enabled at start
    ColourCase{"Check3", red, white},        // check box drawn as a toggle button
    ColourCase{"Text1", red, white},         // read-only text box
    ColourCase{"Text8", red, white},         // text box
    ColourCase{"Text17", red, white},        // hidden text box
    ColourCase{"Text16", darkRed, white},    // the description box, the one dark red box
    ColourCase{"Combo1", red, white},        // model list
    ColourCase{"ComboComExar", red, white},  // port list
    ColourCase{"ComboCOM", red, white},      // hidden COM list
    ColourCase{"Frame4", darkRed, white},    // frames with white captions
    ColourCase{"Frame2", darkRed, white},     ColourCase{"Frame1", darkRed, white},
    ColourCase{"Frame3", darkRed, white},     ColourCase{"Label2", darkRed, QColor()},  // labels
    ColourCase{"Label4", darkRed, QColor()},  ColourCase{"Label14", darkRed, QColor()},
    ColourCase{"Label12", darkRed, QColor()}, ColourCase{"Label19", darkRed, white},  // the two white labels
    ColourCase{"Label20", darkRed, white},
};

class PanelColoursTest : public DriverFixture {
 protected:
  void SetUp() override {
    // The program's style first, so that the palette below is the one the window is built under.
    app::useWindowStyle();
    systemPalette = QApplication::palette();
    QPalette palette = systemPalette;
    palette.setColor(QPalette::HighlightedText, systemHighlightText);
    QApplication::setPalette(palette);
    startDriver();
  }
  void TearDown() override {
    DriverFixture::TearDown();
    QApplication::setPalette(systemPalette);
  }

  QPalette systemPalette;
};

// The colours hold while the window is active and while another window is (a message box, the About
// window); a disabled control keeps its background and dims its text.
TEST_F(PanelColoursTest, ControlsCarryTheirBackgroundAndTextColours) {
  for (core::UnitIndex unit : core::allUnits) {
    for (const ColourCase& expected : colourCases) {
      SCOPED_TRACE(::testing::Message() << "unit " << unit << ", " << expected.name);
      const QWidget* widget = control(unit, QString::fromLatin1(expected.name));
      ASSERT_NE(widget, nullptr);
      const QColor text = expected.text.isValid() ? expected.text : systemHighlightText;
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        SCOPED_TRACE(group == QPalette::Active ? "active" : "inactive");
        EXPECT_EQ(paintedBackground(widget, group), expected.background);
        EXPECT_EQ(paintedText(widget, group), text);
      }
      EXPECT_EQ(paintedBackground(widget, QPalette::Disabled), expected.background);
      EXPECT_EQ(paintedText(widget, QPalette::Disabled), dimmed);
    }
  }
}

TEST_F(PanelColoursTest, PanelsAndTheWindowAreDarkRed) {
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    SCOPED_TRACE(group == QPalette::Active ? "active" : "inactive");
    for (core::UnitIndex unit : core::allUnits) {
      const QFrame* panel = controls(unit).Frame5;
      EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
      EXPECT_EQ(paintedBackground(panel, group), darkRed) << "unit " << unit;
    }
    EXPECT_EQ(paintedBackground(driver->centralWidget(), group), darkRed);
  }
}

// Reads the painted pixel at `at` of `widget`, in the widget's own pixels.
QColor paintedPixel(QWidget* widget, QPoint at) {
  const QImage image = widget->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
}

// The style shades a button's face from its palette colour; a red face stays clearly red and clearly
// lighter than the dark red around it.
bool isRedFace(const QColor& seen) {
  return (seen.hsvHue() <= 5 || seen.hsvHue() >= 355) && seen.hsvSaturation() >= 150 && seen.value() >= 170;
}

TEST_F(PanelColoursTest, TheStylePaintsThePanelColours) {
  for (const char* name : {"Command6", "Command64", "Check3"}) {
    QWidget* button = control(0, QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    // Left of the middle, clear of the caption and the border.
    const QColor seen = paintedPixel(button, QPoint(4, button->height() / 2));
    EXPECT_TRUE(isRedFace(seen)) << name << " painted " << seen.name().toStdString();
  }
  EXPECT_EQ(paintedPixel(controls(0).Text1, QPoint(4, controls(0).Text1->height() / 2)), red);
  EXPECT_EQ(paintedPixel(controls(0).Label4, QPoint(4, 4)), darkRed);
  EXPECT_EQ(paintedPixel(controls(0).Frame5, QPoint(4, 4)), darkRed);
}

}  // namespace
}  // namespace merovan::testing
