// The panel builder: one widget per layout row, configured by its kind.
#include "app/panel_builder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QScrollBar>
#include <array>
#include <map>
#include <type_traits>

#include "app/panel_layout.h"
#include "app/pictures.h"
#include "codec/settings_burst.h"
#include "unit/colours.h"
#include "unit/panel_widgets.h"

namespace merovan::app {

namespace {

using unit::PanelButton;
using unit::PanelSlider;
using unit::PanelTextBox;

// A row's position here is also the item data it gets in the model list, so reordering the names
// changes the number each one carries.
constexpr std::array<const char*, 5> modelRows{"Pellan A", "Pellan B", "Pellan C", "Pellan D", "Custom"};
constexpr int comRowCount = 30;

// Inclusive slider limits; both ranges below take theirs from the codec constants, so the sliders
// cannot hold a value outside them.
struct SliderRange {
  int minimum;
  int maximum;
};
constexpr SliderRange slewRateRange{codec::lowestSlewRate, codec::highestSlewRate};
constexpr SliderRange rampRange{codec::lowestAccelRamp, codec::highestAccelRamp};

// The sample-count selector 0..3 starts at 2, the setting the sample-count box's "64" stands for.
constexpr int sampleSettingCount = codec::highestSampleSetting + 1;
constexpr int startSampleSetting = 2;

// The length is passed along because a string_view need not end in a null character.
QString qText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The configure overloads are chosen at compile time by the widget type of the row's slot; the
// kind then separates variants that share one type, here a toggle from a plain button.
void configure(PanelButton& button, ControlKind kind, const QString& text) {
  button.setText(text);
  button.setCheckable(kind == ControlKind::ToggleButton);
}

void configure(PanelTextBox& box, ControlKind kind, const QString& text) {
  box.setText(text);
  box.setReadOnly(kind == ControlKind::ReadOnlyTextBox);
}

void configure(QGroupBox& frame, ControlKind, const QString& text) {
  frame.setTitle(text);
}

// The widget must already have its final size, and the border is set first because it shrinks
// contentsRect, from which the pixmap's size is taken.
void showProductPicture(QLabel& picture) {
  picture.setFrameStyle(QFrame::Box | QFrame::Plain);
  picture.setLineWidth(1);
  picture.setScaledContents(true);
  picture.setPixmap(productPicture(picture.contentsRect().size(), picture.devicePixelRatioF()));
}

void configure(QLabel& label, ControlKind kind, const QString& text) {
  if (kind == ControlKind::Picture) {
    showProductPicture(label);
  } else {
    // The versions and the identity code show what the controller sent, whatever it holds.
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
  }
}

void configure(QScrollBar& bar, ControlKind, const QString&) {
  bar.setOrientation(Qt::Vertical);
  bar.setRange(0, sampleSettingCount - 1);
  bar.setInvertedAppearance(true);  // the highest setting at the top
  bar.setSingleStep(1);
  bar.setPageStep(1);
  bar.setValue(startSampleSetting);
}

void configure(PanelSlider& slider, ControlKind kind, const QString&) {
  // Every kind other than SlewRateSlider gets the ramp range.
  const SliderRange range = kind == ControlKind::SlewRateSlider ? slewRateRange : rampRange;
  slider.setRange(range.minimum, range.maximum);
  slider.setSingleStep(1);
  slider.setPageStep(5);
  slider.setTickPosition(QSlider::NoTicks);
  slider.setValue(range.minimum);
}

void configure(QComboBox& list, ControlKind kind, const QString&) {
  list.setEditable(kind != ControlKind::ModelList);
  // Typed text stays in the edit field; it never becomes a row.
  list.setInsertPolicy(QComboBox::NoInsert);
  if (kind == ControlKind::ModelList) {
    for (int row = 0; row < static_cast<int>(modelRows.size()); ++row) list.addItem(modelRows[row], row);
  } else if (kind == ControlKind::ComList) {
    // The item data is the port number, one more than the row index: row 0 carries 1 and row 29
    // carries 30.
    for (int port = 1; port <= comRowCount; ++port) list.addItem(QStringLiteral("COM%1").arg(port), port);
  }
  // Adding the first item to an empty combo box selects it, so the selection is cleared after the
  // rows are in.
  list.setCurrentIndex(-1);
}

void configure(QProgressBar& bar, ControlKind, const QString&) {
  bar.setRange(1, 100);
  // The value equals the minimum, so the bar starts empty.
  bar.setValue(1);
  bar.setTextVisible(false);
}

void applyColours(QWidget* widget, ControlColours colours) {
  switch (colours) {
    case ControlColours::DarkRedHighlightText:
      unit::setBackColour(widget, unit::darkRed);
      unit::setTextColour(widget, QGuiApplication::palette().color(QPalette::HighlightedText));
      break;
    case ControlColours::DarkRedWhiteText:
      unit::setBackColour(widget, unit::darkRed);
      unit::setTextColour(widget, unit::white);
      break;
    case ControlColours::RedWhiteText:
      unit::setBackColour(widget, unit::red);
      unit::setTextColour(widget, unit::white);
      break;
    case ControlColours::Standard:
      // Returns rather than breaks, so standard controls also keep their own disabled text colour.
      return;
  }
  unit::setDisabledTextColour(widget, unit::dimmedText);
}

QFrame* buildPanelFrame(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(qText(panelName));
  panel->setFrameShape(QFrame::NoFrame);
  unit::setBackColour(panel, unit::darkRed);
  unit::resizeTwips(panel, panelWidthTwips, panelHeightTwips);
  return panel;
}

}  // namespace

unit::UnitControls buildUnitPanel(QWidget* parent, core::UnitIndex unit) {
  unit::UnitControls controls;
  controls.Frame5 = buildPanelFrame(parent);
  // Container widgets by layout name, starting with the panel itself. A frame's row must come
  // before the rows inside it, as at() throws std::out_of_range for a name not yet entered.
  std::map<std::string_view, QWidget*> containers{{panelName, controls.Frame5}};

  for (const ControlRow& row : panelLayout()) {
    // Each slot is a pointer to a member of UnitControls, and that member's type decides which
    // widget class is created.
    std::visit(
        [&](auto slot) {
          using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*slot)>>;
          auto* widget = new Widget(containers.at(row.container));
          controls.*slot = widget;
          widget->setObjectName(qText(row.name));
          unit::placeTwips(widget, placeForUnit(row, unit));
          // Follows the placing, because the product picture is rendered for the size the label
          // has by now.
          configure(*widget, row.kind, qText(textForUnit(row, unit)));
          applyColours(widget, row.colours);
          widget->setEnabled(row.start.enabled);
          // Qt keeps a child hidden when it is added to a parent already on screen, so visibility
          // is set explicitly.
          widget->setVisible(row.start.visible);
          if (row.kind == ControlKind::Frame) containers.emplace(row.name, widget);
        },
        row.slot);
  }
  // The struct only carries pointers; the widgets belong to their Qt parents and are deleted with
  // them.
  return controls;
}

}  // namespace merovan::app
