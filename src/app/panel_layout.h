// The layout of a unit panel as a table: one row per control, and the few places where units differ.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "core/focuser_unit.h"
#include "unit/twips.h"
#include "unit/unit_controls.h"

namespace merovan::app {

/// What a row builds; each kind has one widget class and one configuration.
enum class ControlKind {
  Button,
  ToggleButton,  // a check box drawn as a toggle button
  TextBox,
  ReadOnlyTextBox,
  Frame,
  Label,
  Picture,
  SampleScrollBar,  // 0 to 3, 3 at the top
  SlewRateSlider,   // 350 to 1000
  RampSlider,       // 1500 to 3000
  ModelList,        // the focuser models, no edit field of its own
  PortList,         // the serial ports found at start-up, typed text allowed
  ComList,          // COM1 to COM30
  ProgressBar,
};

/// Colours of a row: background and text.
enum class ControlColours {
  DarkRedHighlightText,  // labels
  DarkRedWhiteText,      // frames (white captions) and the exceptions among boxes and labels
  RedWhiteText,          // buttons, boxes, lists, the check box
  Standard,              // pictures, scroll bar, sliders and progress bar keep the style's colours
};

/// Where the builder stores the widget of a row in the unit's controls.
using ControlSlot =
    std::variant<unit::PanelButton * unit::UnitControls::*, unit::PanelTextBox * unit::UnitControls::*,
                 QGroupBox * unit::UnitControls::*, QLabel * unit::UnitControls::*,
                 unit::PanelScrollBar * unit::UnitControls::*, unit::PanelSlider * unit::UnitControls::*,
                 QComboBox * unit::UnitControls::*, unit::PanelPortList * unit::UnitControls::*,
                 QProgressBar * unit::UnitControls::*>;

struct ControlStart {
  bool enabled = true;
  bool visible = true;
};

struct ControlRow {
  std::string_view name;  // control name, also the object name
  ControlSlot slot;
  ControlKind kind;
  std::string_view container;  // a frame built by an earlier row, or the panel "Frame5"
  std::string_view text;       // caption or starting text
  ControlStart start;
  unit::TwipsPlace place;  // inside the container
  ControlColours colours;
};

/// A unit whose control starts elsewhere or with another text than its row says.
struct UnitDifference {
  core::UnitIndex unit;
  std::string_view name;
  std::optional<unit::TwipsPlace> place;
  std::optional<std::string_view> text;
};

inline constexpr std::string_view panelName = "Frame5";
inline constexpr double panelWidthTwips = 8295;
inline constexpr double panelHeightTwips = 9855;

/// Rows in building order: every container comes before the controls inside it.
std::span<const ControlRow> panelLayout();

/// The row's place and text for one unit, differences applied.
unit::TwipsPlace placeForUnit(const ControlRow& row, core::UnitIndex unit);
std::string_view textForUnit(const ControlRow& row, core::UnitIndex unit);

}  // namespace merovan::app
