// Every control of a unit panel: kind, container, starting text and state, place in twips, colours.
#include "app/panel_layout.h"

#include <algorithm>
#include <array>

namespace merovan::app {

namespace {

using C = unit::UnitControls;
using K = ControlKind;
using Colours = ControlColours;

// Describes a unit panel as constant data and answers what a row means for a given unit. The
// layout table is shared by all units, and a second, short table holds the exceptions.
// placeForUnit and textForUnit both go through differenceFor, take the exception if it sets that
// value, and otherwise use the row's own. Places count from the container's corner: Command16 at
// 360, 480 in Frame1, itself at 360, 360 in Frame2 at 3840, 240, ends up at 4560, 1080 in the
// panel. Nothing here changes at run time, so callers may keep the views they get.
constexpr ControlStart enabled{true, true};
// Visible but greyed. Of the buttons only Command6, "Connect", starts enabled. The frames start
// enabled as well, because Qt disables everything inside a disabled parent and their controls
// could then not be enabled one by one.
constexpr ControlStart disabled{false, true};
// For a hidden control that is ready for use as soon as it is shown, such as the sliders. Hidden
// does not mean unused: ComboCOM starts this way, and the saved port file is written from its
// current row.
constexpr ControlStart enabledHidden{true, false};
// Showing such a control is not enough to make it usable; it must be enabled too, as with Text16
// and VScroll1.
constexpr ControlStart disabledHidden{false, false};

// Container of the rows that sit directly on the panel. The panel has no row of its own, so this
// is the one container name that cannot be found among the rows.
constexpr std::string_view panel = panelName;
constexpr Colours control = Colours::RedWhiteText;
constexpr Colours label = Colours::DarkRedHighlightText;
// Besides the frames, Label19, Label20 and Text16 use this pair, so a change here also recolours
// two labels and a text box.
constexpr Colours frame = Colours::DarkRedWhiteText;
constexpr Colours standard = Colours::Standard;

// clang-format off
const std::array layout{
  ControlRow{"Command64", &C::Command64, K::Button, panel, "UP", disabled, {840, 480, 2175, 375}, control},
  ControlRow{"Command66", &C::Command66, K::Button, panel, "DOWN", disabled, {840, 1080, 2175, 375}, control},
  ControlRow{"Command67", &C::Command67, K::Button, panel, "position", disabled, {840, 1680, 1095, 315}, control},
  ControlRow{"Text1", &C::Text1, K::ReadOnlyTextBox, panel, "", disabled, {2040, 1680, 975, 285}, control},
  ControlRow{"Command68", &C::Command68, K::Button, panel, "temperature", disabled, {840, 2040, 1095, 315}, control},
  ControlRow{"Text2", &C::Text2, K::ReadOnlyTextBox, panel, "", disabled, {2040, 2040, 975, 285}, control},
  ControlRow{"Command3", &C::Command3, K::Button, panel, "step", disabled, {840, 2400, 1095, 315}, control},
  ControlRow{"Text4", &C::Text4, K::ReadOnlyTextBox, panel, "", disabled, {2040, 2400, 975, 285}, control},

  ControlRow{"Frame4", &C::Frame4, K::Frame, panel, "Pointing Functions", enabled, {240, 3480, 3375, 3015}, frame},
  ControlRow{"Text8", &C::Text8, K::TextBox, "Frame4", "0000000", disabled, {360, 480, 735, 285}, control},
  ControlRow{"Command4", &C::Command4, K::Button, "Frame4", "Sync Absolute [step]", disabled, {1200, 480, 2055, 315}, control},
  ControlRow{"Text5", &C::Text5, K::TextBox, "Frame4", "0000000", disabled, {360, 840, 735, 285}, control},
  ControlRow{"Command1", &C::Command1, K::Button, "Frame4", "GoTo Absolute [step]", disabled, {1200, 840, 2055, 315}, control},
  ControlRow{"Text7", &C::Text7, K::TextBox, "Frame4", "+", disabled, {120, 1200, 255, 285}, control},
  ControlRow{"Text6", &C::Text6, K::TextBox, "Frame4", "000000", disabled, {360, 1200, 735, 285}, control},
  ControlRow{"Command2", &C::Command2, K::Button, "Frame4", "GoTo Incremental [step]", disabled, {1200, 1200, 2055, 315}, control},
  ControlRow{"Text12", &C::Text12, K::TextBox, "Frame4", "000,00", disabled, {480, 1560, 615, 285}, control},
  ControlRow{"Command11", &C::Command11, K::Button, "Frame4", "Sync Absolute [mm]", disabled, {1200, 1560, 2055, 315}, control},
  ControlRow{"Text15", &C::Text15, K::TextBox, "Frame4", "000,00", disabled, {480, 1920, 615, 285}, control},
  ControlRow{"Command13", &C::Command13, K::Button, "Frame4", "GoTo Absolute [mm]", disabled, {1200, 1920, 2055, 315}, control},
  ControlRow{"Text13", &C::Text13, K::TextBox, "Frame4", "+", disabled, {240, 2280, 255, 285}, control},
  ControlRow{"Text14", &C::Text14, K::TextBox, "Frame4", "000,00", disabled, {480, 2280, 615, 285}, control},
  ControlRow{"Command12", &C::Command12, K::Button, "Frame4", "GoTo Incremental [mm]", disabled, {1200, 2280, 2055, 315}, control},

  ControlRow{"Frame2", &C::Frame2, K::Frame, panel, "Settings", enabled, {3840, 240, 4215, 7695}, frame},
  ControlRow{"Frame1", &C::Frame1, K::Frame, "Frame2", "T compensation settings", enabled, {360, 360, 3495, 2775}, frame},
  ControlRow{"Command16", &C::Command16, K::Button, "Frame1", "start", disabled, {360, 480, 1095, 327}, control},
  ControlRow{"Command17", &C::Command17, K::Button, "Frame1", "calculate", disabled, {1800, 480, 1095, 327}, control},
  ControlRow{"Label2", &C::Label2, K::Label, "Frame1", "T Coefficient suggested:", disabled, {360, 960, 1815, 255}, label},
  ControlRow{"Label5", &C::Label5, K::Label, "Frame1", "-.---", disabled, {2400, 960, 495, 255}, label},
  ControlRow{"Check3", &C::Check3, K::ToggleButton, "Frame1", "Enable T Compensation", disabled, {960, 1440, 2055, 375}, control},
  ControlRow{"Label9", &C::Label9, K::Label, "Frame1", "Type T Coefficient:", disabled, {960, 1920, 1455, 255}, label},
  ControlRow{"Text3", &C::Text3, K::TextBox, "Frame1", "0.000", disabled, {2520, 1920, 495, 285}, control},
  ControlRow{"Label16", &C::Label16, K::Label, "Frame1", "Number of T Samples:", disabledHidden, {240, 2280, 1575, 255}, label},
  ControlRow{"VScroll1", &C::VScroll1, K::SampleScrollBar, "Frame1", "", disabledHidden, {2040, 2280, 495, 285}, standard},
  ControlRow{"Text17", &C::Text17, K::ReadOnlyTextBox, "Frame1", "64", disabledHidden, {2640, 2280, 375, 285}, control},

  ControlRow{"Frame3", &C::Frame3, K::Frame, "Frame2", "CUSTOM Focuser Settings", enabled, {360, 3240, 3495, 2415}, frame},
  ControlRow{"Label6", &C::Label6, K::Label, "Frame3", "Position Calibration:", disabled, {360, 360, 1815, 255}, label},
  ControlRow{"Command20", &C::Command20, K::Button, "Frame3", "start", disabled, {360, 720, 1095, 327}, control},
  ControlRow{"Command19", &C::Command19, K::Button, "Frame3", "calculate", disabled, {1680, 720, 1095, 327}, control},
  ControlRow{"Label8", &C::Label8, K::Label, "Frame3", "Gear Ratio suggested:", disabled, {360, 1200, 1815, 255}, label},
  ControlRow{"Label7", &C::Label7, K::Label, "Frame3", "-.----", disabled, {2280, 1200, 495, 255}, label},
  ControlRow{"Label10", &C::Label10, K::Label, "Frame3", "Type MAX Trip [mm]:", disabled, {840, 1560, 1575, 255}, label},
  ControlRow{"Text10", &C::Text10, K::TextBox, "Frame3", "000", disabled, {2520, 1560, 495, 285}, control},
  ControlRow{"Label11", &C::Label11, K::Label, "Frame3", "Type Gear Ratio:", disabled, {840, 1920, 1335, 255}, label},
  ControlRow{"Text9", &C::Text9, K::TextBox, "Frame3", "0.00000", disabled, {2280, 1920, 735, 285}, control},

  ControlRow{"Label1", &C::Label1, K::Label, "Frame2", "Select Focuser model:", disabled, {480, 5880, 1575, 255}, label},
  ControlRow{"Combo1", &C::Combo1, K::ModelList, "Frame2", "", disabled, {2160, 5760, 1695, 315}, control},
  ControlRow{"Label13", &C::Label13, K::Label, "Frame2", "Slew Rate:", disabledHidden, {960, 6240, 1215, 255}, label},
  ControlRow{"Slider1", &C::Slider1, K::SlewRateSlider, "Frame2", "", enabledHidden, {2160, 6240, 1695, 255}, standard},
  ControlRow{"Label14", &C::Label14, K::Label, "Frame2", "Max                       Min", disabledHidden, {2160, 6525, 1815, 255}, label},
  ControlRow{"Label20", &C::Label20, K::Label, "Frame2", "Acceleration Ramp:", disabledHidden, {360, 6795, 1455, 255}, frame},
  ControlRow{"Slider2", &C::Slider2, K::RampSlider, "Frame2", "", enabledHidden, {2160, 6800, 1695, 255}, standard},
  ControlRow{"Label15", &C::Label15, K::Label, "Frame2", "Description:", disabledHidden, {840, 7245, 975, 255}, label},
  ControlRow{"Text16", &C::Text16, K::TextBox, "Frame2", "Focuser Unit 1", disabledHidden, {2160, 7250, 1695, 285}, frame},

  ControlRow{"Image1", &C::Image1, K::Picture, panel, "", enabled, {720, 6720, 2520, 1620}, standard},
  ControlRow{"Command7", &C::Command7, K::Button, panel, "WRITE", disabled, {3960, 8280, 1695, 330}, control},
  ControlRow{"ProgressBar1", &C::ProgressBar1, K::ProgressBar, panel, "", enabled, {5760, 8280, 2175, 255}, standard},
  ControlRow{"Label4", &C::Label4, K::Label, panel, "", enabled, {720, 8640, 2175, 255}, label},
  ControlRow{"Label19", &C::Label19, K::Label, panel, "", enabled, {720, 8880, 2295, 255}, frame},
  ControlRow{"Label12", &C::Label12, K::Label, panel, "", enabledHidden, {720, 9120, 2175, 255}, label},
  ControlRow{"ComboComExar", &C::ComboComExar, K::PortList, panel, "", enabled, {3960, 8880, 2895, 315}, control},
  ControlRow{"Command6", &C::Command6, K::Button, panel, "Connect", enabled, {6960, 8880, 1095, 330}, control},
  ControlRow{"ComboCOM", &C::ComboCOM, K::ComList, panel, "", enabledHidden, {6960, 9360, 975, 315}, control},
};

// An entry sets a place, a text or both, and std::nullopt leaves the row's value in force. A place
// replaces the whole rectangle, so unchanged numbers must be repeated: ComboCOM of unit 1 only
// moves up from 9360 to 9240, yet left, width and height stand here again. ComboComExar of unit 2
// starts 120 twips further left and is 120 wider, so its right edge stays at 6855. When a row in
// the layout changes, its entries here must be checked by hand.
const std::array differences{
  UnitDifference{0, "Text3", std::nullopt, "0,000"},
  UnitDifference{0, "Label14", unit::TwipsPlace{2160, 6480, 1815, 255}, std::nullopt},
  UnitDifference{1, "Text16", std::nullopt, "Focuser Unit 2"},
  UnitDifference{1, "ComboCOM", unit::TwipsPlace{6960, 9240, 975, 315}, std::nullopt},
  UnitDifference{2, "Slider2", unit::TwipsPlace{2160, 6795, 1695, 255}, std::nullopt},
  UnitDifference{2, "Text16", std::nullopt, "Focuser Unit 3"},
  UnitDifference{2, "Label12", unit::TwipsPlace{2880, 9480, 2175, 255}, std::nullopt},
  UnitDifference{2, "ComboComExar", unit::TwipsPlace{3840, 8880, 3015, 315}, std::nullopt},
  UnitDifference{2, "ComboCOM", unit::TwipsPlace{7080, 9360, 975, 315}, std::nullopt},
};
// clang-format on

const UnitDifference* differenceFor(const ControlRow& row, core::UnitIndex unit) {
  // Takes the first match, so a second entry for the same unit and control would have no effect;
  // put place and text into one entry.
  const auto* found = std::find_if(differences.begin(), differences.end(), [&](const UnitDifference& d) {
    // Names are compared by content and case. An entry whose name matches no row is silently
    // ignored, so renaming a control means renaming it here too.
    return d.unit == unit && d.name == row.name;
  });
  // A null result is the usual case and means that the unit follows the row exactly. Otherwise the
  // pointer leads into the constant table and stays valid.
  return found == differences.end() ? nullptr : found;
}

}  // namespace

// Hands out a view of the constant table, not a copy; it stays valid until the program ends.
std::span<const ControlRow> panelLayout() {
  return layout;
}

// The result is still in twips and relative to the row's container. A unit number without entries
// simply gets the row's place.
unit::TwipsPlace placeForUnit(const ControlRow& row, core::UnitIndex unit) {
  const UnitDifference* difference = differenceFor(row, unit);
  // Two tests are needed, because an entry may exist without a place: Text16 of unit 1 has one for
  // its text only, and so keeps the row's rectangle.
  return difference != nullptr && difference->place ? *difference->place : row.place;
}

// Text16 gives "Focuser Unit 1" for unit 0, straight from its row, and "Focuser Unit 2" for unit
// 1, from its entry. The view points at a string literal, so it outlives the call.
std::string_view textForUnit(const ControlRow& row, core::UnitIndex unit) {
  const UnitDifference* difference = differenceFor(row, unit);
  // Tests whether a text is set, not whether it is empty, so an entry could also blank a control
  // that has a text in its row.
  return difference != nullptr && difference->text ? *difference->text : row.text;
}

}  // namespace merovan::app
