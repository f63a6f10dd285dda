// Every control of the three unit panels against the design table: kind, container, text, state, place.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control_description.h"
#include "unit/control_sets.h"
#include "unit/panel_widgets.h"
#include "unit/twips.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

// Compares every control of the three unit panels with a design table kept in twips, relative to
// each control's container. The tests go through the table in both directions: each row must have
// its widget, and each widget directly inside a panel or frame must have its row. A second, short
// table lists where single units depart from the first, and differenceOf lays it over the shared
// rows. Further tests cover the record of control pointers, the control groups, and the ranges and
// rows of sliders and lists. A new, moved or renamed control therefore needs its row here, and
// usually its entry in the member list as well.
struct Place {
  double left, top, width, height;
};

// One row of the table shared by all three units; the name is the widget's object name, which
// repeats in every unit.
struct ExpectedControl {
  const char* name;
  const char* kind;
  const char* container;  // "panel" for the unit panel itself
  const char* text;       // design text; a comma system keeps every design text
  // Compared with isEnabled(), which is also false under a disabled parent. The frames that hold
  // controls are all enabled in the table, so the flag describes the control itself.
  bool enabled;
  // The control's own show or hide flag, not whether it can be seen on screen, so the same row
  // also fits units whose whole panel is hidden.
  bool visible;
  Place place;
};

// The design table, written out here independently of the builder's own table.
// clang-format off
constexpr auto expectedControls = std::to_array<ExpectedControl>({
    {"Command64", "button", "panel", "UP", false, true, {840, 480, 2175, 375}},
    {"Command66", "button", "panel", "DOWN", false, true, {840, 1080, 2175, 375}},
    {"Command67", "button", "panel", "position", false, true, {840, 1680, 1095, 315}},
    {"Text1", "read-only text box", "panel", "", false, true, {2040, 1680, 975, 285}},
    {"Command68", "button", "panel", "temperature", false, true, {840, 2040, 1095, 315}},
    {"Text2", "read-only text box", "panel", "", false, true, {2040, 2040, 975, 285}},
    {"Command3", "button", "panel", "step", false, true, {840, 2400, 1095, 315}},
    {"Text4", "read-only text box", "panel", "", false, true, {2040, 2400, 975, 285}},
    {"Frame4", "frame", "panel", "Pointing Functions", true, true, {240, 3480, 3375, 3015}},
    {"Text8", "text box", "Frame4", "0000000", false, true, {360, 480, 735, 285}},
    {"Command4", "button", "Frame4", "Sync Absolute [step]", false, true, {1200, 480, 2055, 315}},
    {"Text5", "text box", "Frame4", "0000000", false, true, {360, 840, 735, 285}},
    {"Command1", "button", "Frame4", "GoTo Absolute [step]", false, true, {1200, 840, 2055, 315}},
    {"Text7", "text box", "Frame4", "+", false, true, {120, 1200, 255, 285}},
    {"Text6", "text box", "Frame4", "000000", false, true, {360, 1200, 735, 285}},
    {"Command2", "button", "Frame4", "GoTo Incremental [step]", false, true, {1200, 1200, 2055, 315}},
    {"Text12", "text box", "Frame4", "000,00", false, true, {480, 1560, 615, 285}},
    {"Command11", "button", "Frame4", "Sync Absolute [mm]", false, true, {1200, 1560, 2055, 315}},
    {"Text15", "text box", "Frame4", "000,00", false, true, {480, 1920, 615, 285}},
    {"Command13", "button", "Frame4", "GoTo Absolute [mm]", false, true, {1200, 1920, 2055, 315}},
    {"Text13", "text box", "Frame4", "+", false, true, {240, 2280, 255, 285}},
    {"Text14", "text box", "Frame4", "000,00", false, true, {480, 2280, 615, 285}},
    {"Command12", "button", "Frame4", "GoTo Incremental [mm]", false, true, {1200, 2280, 2055, 315}},
    // 7695 high in the design; start-up makes it 6615.
    {"Frame2", "frame", "panel", "Settings", true, true, {3840, 240, 4215, 6615}},
    {"Frame1", "frame", "Frame2", "T compensation settings", true, true, {360, 360, 3495, 2775}},
    {"Command16", "button", "Frame1", "start", false, true, {360, 480, 1095, 327}},
    {"Command17", "button", "Frame1", "calculate", false, true, {1800, 480, 1095, 327}},
    {"Label2", "label", "Frame1", "T Coefficient suggested:", false, true, {360, 960, 1815, 255}},
    {"Label5", "label", "Frame1", "-.---", false, true, {2400, 960, 495, 255}},
    {"Check3", "toggle button", "Frame1", "Enable T Compensation", false, true, {960, 1440, 2055, 375}},
    {"Label9", "label", "Frame1", "Type T Coefficient:", false, true, {960, 1920, 1455, 255}},
    {"Text3", "text box", "Frame1", "0.000", false, true, {2520, 1920, 495, 285}},
    {"Label16", "label", "Frame1", "Number of T Samples:", false, false, {240, 2280, 1575, 255}},
    {"VScroll1", "vertical scroll bar", "Frame1", "", false, false, {2040, 2280, 495, 285}},
    {"Text17", "read-only text box", "Frame1", "64", false, false, {2640, 2280, 375, 285}},
    {"Frame3", "frame", "Frame2", "CUSTOM Focuser Settings", true, true, {360, 3240, 3495, 2415}},
    {"Label6", "label", "Frame3", "Position Calibration:", false, true, {360, 360, 1815, 255}},
    {"Command20", "button", "Frame3", "start", false, true, {360, 720, 1095, 327}},
    {"Command19", "button", "Frame3", "calculate", false, true, {1680, 720, 1095, 327}},
    {"Label8", "label", "Frame3", "Gear Ratio suggested:", false, true, {360, 1200, 1815, 255}},
    {"Label7", "label", "Frame3", "-.----", false, true, {2280, 1200, 495, 255}},
    {"Label10", "label", "Frame3", "Type MAX Trip [mm]:", false, true, {840, 1560, 1575, 255}},
    {"Text10", "text box", "Frame3", "000", false, true, {2520, 1560, 495, 285}},
    {"Label11", "label", "Frame3", "Type Gear Ratio:", false, true, {840, 1920, 1335, 255}},
    {"Text9", "text box", "Frame3", "0.00000", false, true, {2280, 1920, 735, 285}},
    {"Label1", "label", "Frame2", "Select Focuser model:", false, true, {480, 5880, 1575, 255}},
    {"Combo1", "list", "Frame2", "", false, true, {2160, 5760, 1695, 315}},
    {"Label13", "label", "Frame2", "Slew Rate:", false, false, {960, 6240, 1215, 255}},
    {"Slider1", "slider", "Frame2", "", true, false, {2160, 6240, 1695, 255}},
    {"Label14", "label", "Frame2", "Max                       Min", false, false, {2160, 6525, 1815, 255}},
    {"Label20", "label", "Frame2", "Acceleration Ramp:", false, false, {360, 6795, 1455, 255}},
    {"Slider2", "slider", "Frame2", "", true, false, {2160, 6800, 1695, 255}},
    {"Label15", "label", "Frame2", "Description:", false, false, {840, 7245, 975, 255}},
    {"Text16", "text box", "Frame2", "Focuser Unit 1", false, false, {2160, 7250, 1695, 285}},
    {"Image1", "picture", "panel", "", true, true, {720, 6720, 2520, 1620}},
    {"Command7", "button", "panel", "WRITE", false, true, {3960, 8280, 1695, 330}},
    {"ProgressBar1", "progress bar", "panel", "", true, true, {5760, 8280, 2175, 255}},
    {"Label4", "label", "panel", "", true, true, {720, 8640, 2175, 255}},
    {"Label19", "label", "panel", "", true, true, {720, 8880, 2295, 255}},
    {"Label12", "label", "panel", "", true, false, {720, 9120, 2175, 255}},
    {"ComboComExar", "list with edit field", "panel", "", true, true, {3960, 8880, 2895, 315}},
    {"Command6", "button", "panel", "Connect", true, true, {6960, 8880, 1095, 330}},
    {"ComboCOM", "list with edit field", "panel", "", true, false, {6960, 9360, 975, 315}},
});

// Overrides one table row for one unit. Place and text are independent, and a field left unset
// keeps the table's value.
struct ExpectedDifference {
  core::UnitIndex unit;
  const char* name;
  std::optional<Place> place;
  const char* text;  // nullptr: the table's text
};

// At most one row per unit and name, since the lookup stops at the first match. A control that
// differs in unit 0 must not differ in unit 1, and one that differs in unit 1 or 2 must not differ
// in unit 0, because those are the pairs UnitsDifferOnlyWhereTheDesignSaysSo compares.
constexpr auto expectedDifferences = std::to_array<ExpectedDifference>({
    {0, "Text3", std::nullopt, "0,000"},
    {0, "Label14", Place{2160, 6480, 1815, 255}, nullptr},
    {1, "Text16", std::nullopt, "Focuser Unit 2"},
    {1, "ComboCOM", Place{6960, 9240, 975, 315}, nullptr},
    {2, "Text16", std::nullopt, "Focuser Unit 3"},
    {2, "Slider2", Place{2160, 6795, 1695, 255}, nullptr},
    {2, "Label12", Place{2880, 9480, 2175, 255}, nullptr},
    {2, "ComboComExar", Place{3840, 8880, 3015, 315}, nullptr},
    {2, "ComboCOM", Place{7080, 9360, 975, 315}, nullptr},
});
// clang-format on

const ExpectedDifference* differenceOf(core::UnitIndex unit, const char* name) {
  for (const ExpectedDifference& difference : expectedDifferences) {
    // The names are char pointers; building a string makes this compare the characters instead of
    // the addresses.
    if (difference.unit == unit && std::string(difference.name) == name) return &difference;
  }
  // Null means that the unit keeps the table's row unchanged, which is the usual case.
  return nullptr;
}

// Converts the four values one by one, horizontal ones with the x resolution and vertical ones
// with the y resolution. At 96 dpi Command64's place {840, 480, 2175, 375} becomes x 56, y 32,
// width 145, height 25. The width does not depend on how the left edge was rounded.
QRect pixelsOf(const QWidget* widget, const Place& place) {
  const int x = widget->logicalDpiX();
  const int y = widget->logicalDpiY();
  return {unit::twipsToPixels(place.left, x), unit::twipsToPixels(place.top, y),
          unit::twipsToPixels(place.width, x), unit::twipsToPixels(place.height, y)};
}

class PanelLayoutTest : public DriverFixture {
 protected:
  // The separator has to be set before the start, because the panels are built during it and the
  // table expects texts such as "000,00" with their comma.
  void SetUp() override {
    platform.setDecimalSeparator(',');  // the design texts stay as they are
    startDriver();
  }
};

TEST_F(PanelLayoutTest, EveryControlHasItsKindContainerTextStateAndPlace) {
  for (core::UnitIndex unit : core::allUnits) {
    for (const ExpectedControl& expected : expectedControls) {
      SCOPED_TRACE(::testing::Message() << "unit " << unit << ", " << expected.name);
      const QWidget* widget = control(unit, QString::fromLatin1(expected.name));
      // Ends the whole test on a missing control, since everything below dereferences the widget.
      ASSERT_NE(widget, nullptr);
      const ExpectedDifference* difference = differenceOf(unit, expected.name);
      // A difference may carry a text alone: Text3 of unit 0 has an entry but no place, so the
      // table's place still applies.
      const Place place = difference != nullptr && difference->place ? *difference->place : expected.place;
      // The reverse case is Label14 of unit 0, which has its own place but a null text and so
      // keeps the table's caption.
      const char* text =
          difference != nullptr && difference->text != nullptr ? difference->text : expected.text;

      EXPECT_EQ(kindOf(widget), expected.kind);
      const QWidget* container = widget->parentWidget();
      // The table writes "panel" for the unit's outer frame, whose object name is Frame5; other
      // containers go by their own names.
      EXPECT_EQ(container->objectName().toStdString(),
                std::string(expected.container) == "panel" ? "Frame5" : expected.container);
      EXPECT_EQ(textOf(widget).toStdString(), text);
      EXPECT_EQ(widget->isEnabled(), expected.enabled);
      EXPECT_EQ(!widget->isHidden(), expected.visible);
      // geometry() is relative to the parent widget, as the table's places are, so no offsets of
      // outer frames are added.
      EXPECT_EQ(widget->geometry(), pixelsOf(widget, place));
    }
  }
}

// Goes from the widgets back to the table, so that a control built without a row is noticed; the
// test above would never look for it.
TEST_F(PanelLayoutTest, PanelsAndFramesHoldOnlyTheTablesControls) {
  for (core::UnitIndex unit : core::allUnits) {
    // The panel and its four frames are all the containers the table names. A new frame holding
    // controls must be added here, or its children go unvisited.
    std::vector<const QWidget*> containers{controls(unit).Frame5};
    for (const char* frame : {"Frame4", "Frame2", "Frame1", "Frame3"}) {
      containers.push_back(control(unit, QString::fromLatin1(frame)));
    }
    int found = 0;
    for (const QWidget* container : containers) {
      const QString containerName =
          container == controls(unit).Frame5 ? QStringLiteral("panel") : container->objectName();
      // Direct children only: Frame1 and Frame3 lie inside Frame2 and would otherwise be counted
      // twice, and inner parts such as an editable list's edit field would appear as unknown
      // controls.
      for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Name and container must both match, so a control moved to another frame fails here even
        // though its name is in the table.
        const bool inTable =
            std::any_of(expectedControls.begin(), expectedControls.end(), [&](const ExpectedControl& c) {
              return child->objectName() == QLatin1String(c.name) &&
                     containerName == QLatin1String(c.container);
            });
        // The class name is printed as well because a stray widget may have no object name to
        // recognise it by.
        EXPECT_TRUE(inTable) << "unit " << unit << ": " << child->metaObject()->className() << " \""
                             << child->objectName().toStdString() << "\" in " << containerName.toStdString();
        if (inTable) ++found;
      }
    }
    // Each matching widget counts once, so with 63 rows the total must be 63: a row without a
    // widget lowers it, and two widgets of the same name in one container raise it.
    EXPECT_EQ(found, static_cast<int>(expectedControls.size())) << "unit " << unit;
  }
}

TEST_F(PanelLayoutTest, UnitsDifferOnlyWhereTheDesignSaysSo) {
  // Each difference, against the same control of a unit that keeps the table's place and text.
  for (const ExpectedDifference& difference : expectedDifferences) {
    SCOPED_TRACE(::testing::Message() << "unit " << difference.unit << ", " << difference.name);
    const auto row =
        std::find_if(expectedControls.begin(), expectedControls.end(),
                     [&](const ExpectedControl& c) { return std::string(c.name) == difference.name; });
    // A name in the differences that the table lacks ends the test here, before the row is
    // dereferenced.
    ASSERT_NE(row, expectedControls.end());
    // Unit 0 is compared with unit 1, and units 1 and 2 are both compared with unit 0.
    const core::UnitIndex other = difference.unit == 0 ? 1 : 0;
    // The comparison is meaningful only if the other unit follows the table for this control.
    ASSERT_EQ(differenceOf(other, difference.name), nullptr);
    const QWidget* differing = control(difference.unit, QString::fromLatin1(difference.name));
    const QWidget* usual = control(other, QString::fromLatin1(difference.name));
    ASSERT_NE(differing, nullptr);
    ASSERT_NE(usual, nullptr);
    // Each side is held against its own expected place, not merely required to differ from the
    // other. Label14 lies at 6480 twips in unit 0 and 6525 in unit 1, which is 432 and 435 pixels
    // at 96 dpi, but Slider2 differs by only 5 twips, a third of a pixel, which may vanish in
    // whole pixels.
    if (difference.place) {
      EXPECT_EQ(differing->geometry(), pixelsOf(differing, *difference.place));
      EXPECT_EQ(usual->geometry(), pixelsOf(usual, row->place));
    }
    // For Text3 this expects "0,000" in unit 0 and the table's "0.000" in unit 1.
    if (difference.text != nullptr) {
      EXPECT_EQ(textOf(differing).toStdString(), difference.text);
      EXPECT_EQ(textOf(usual).toStdString(), row->text);
    }
  }
}

// Each member of the record holds the control of its own name in its own unit's panel.
TEST_F(PanelLayoutTest, UnitControlsNameEveryBuiltControl) {
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    const unit::UnitControls& c = controls(unit);
    EXPECT_EQ(c.Frame5->objectName(), "Frame5");
// Takes the pointer and its expected name from one token, so the two cannot drift apart through a
// typing slip.
#define MEMBER(name) std::pair<const QWidget*, const char*>(c.name, #name)
    // Lists 63 pointers; with Frame5 the record must therefore be exactly 64 pointers large, 512
    // bytes where a pointer has 8. The size comparison relies on the record holding nothing but
    // plain pointers, so a field of another kind would need a new rule.
    const std::vector<std::pair<const QWidget*, const char*>> members{
        MEMBER(Command64),    MEMBER(Command66),    MEMBER(Command67), MEMBER(Text1),     MEMBER(Command68),
        MEMBER(Text2),        MEMBER(Command3),     MEMBER(Text4),     MEMBER(Frame4),    MEMBER(Text8),
        MEMBER(Command4),     MEMBER(Text5),        MEMBER(Command1),  MEMBER(Text7),     MEMBER(Text6),
        MEMBER(Command2),     MEMBER(Text12),       MEMBER(Command11), MEMBER(Text15),    MEMBER(Command13),
        MEMBER(Text13),       MEMBER(Text14),       MEMBER(Command12), MEMBER(Frame2),    MEMBER(Frame1),
        MEMBER(Command16),    MEMBER(Command17),    MEMBER(Label2),    MEMBER(Label5),    MEMBER(Check3),
        MEMBER(Label9),       MEMBER(Text3),        MEMBER(Label16),   MEMBER(VScroll1),  MEMBER(Text17),
        MEMBER(Frame3),       MEMBER(Label6),       MEMBER(Command20), MEMBER(Command19), MEMBER(Label8),
        MEMBER(Label7),       MEMBER(Label10),      MEMBER(Text10),    MEMBER(Label11),   MEMBER(Text9),
        MEMBER(Label1),       MEMBER(Combo1),       MEMBER(Label13),   MEMBER(Slider1),   MEMBER(Label14),
        MEMBER(Label20),      MEMBER(Slider2),      MEMBER(Label15),   MEMBER(Text16),    MEMBER(Image1),
        MEMBER(Command7),     MEMBER(ProgressBar1), MEMBER(Label4),    MEMBER(Label19),   MEMBER(Label12),
        MEMBER(ComboComExar), MEMBER(Command6),     MEMBER(ComboCOM)};
#undef MEMBER
    // The panel and these: a member that is not listed here shows as a size difference.
    EXPECT_EQ(sizeof(unit::UnitControls), (members.size() + 1) * sizeof(void*));
    for (const auto& [member, name] : members) {
      // Looks the control up by name within this unit. Since all units use the same names,
      // comparing the pointers is what reveals a member that holds another unit's control.
      const QWidget* built = control(unit, QString::fromLatin1(name));
      ASSERT_NE(built, nullptr) << name;
      EXPECT_EQ(member, built) << name << " holds "
                               << (member != nullptr ? member->objectName().toStdString() : "nothing");
    }
  }
}

// Takes its list by value and sorts that copy, so both sides of a comparison can be put in one
// order without changing the caller's list.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Gives a group's names in sorted order, so the order inside a group is free. Duplicates are kept,
// and a control listed twice makes the comparison fail. The pointers must not be null.
std::vector<std::string> namesOf(const std::vector<QWidget*>& controls) {
  std::vector<std::string> names;
  for (const QWidget* control : controls) names.push_back(control->objectName().toStdString());
  return sorted(names);
}

// The groups that connecting, the replies and the model list switch together, by name; Text9 and
// Text10 are in two of them, Label2, Label5 and the frames in none.
TEST_F(PanelLayoutTest, ControlGroupsHoldTheirControls) {
  // These 32 controls all start disabled in the table. Command6 and ComboComExar, which start
  // enabled, belong to none of the three groups.
  const std::vector<std::string> operating = sorted(
      {"Command64", "Command66", "Command67", "Command68", "Command3",  "Command1", "Command2", "Command4",
       "Command11", "Command12", "Command13", "Command16", "Command17", "Command7", "Text1",    "Text2",
       "Text3",     "Text4",     "Text5",     "Text6",     "Text7",     "Text8",    "Text9",    "Text10",
       "Text12",    "Text13",    "Text14",    "Text15",    "Check3",    "Combo1",   "Label9",   "Label1"});
  // These ten are the rows the table hides at the start, apart from Label12 and ComboCOM.
  const std::vector<std::string> extended = sorted({"Slider1", "Slider2", "Label13", "Label14", "Label15",
                                                    "Label16", "Label20", "Text16", "Text17", "VScroll1"});
  const std::vector<std::string> customModel = sorted(
      {"Command19", "Command20", "Text9", "Text10", "Label6", "Label7", "Label8", "Label10", "Label11"});
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    const unit::UnitControls& c = controls(unit);
    EXPECT_EQ(namesOf(unit::operatingSet(c)), operating);
    EXPECT_EQ(namesOf(unit::extendedSet(c)), extended);
    EXPECT_EQ(namesOf(unit::customModelSet(c)), customModel);
  }
}

TEST_F(PanelLayoutTest, ControlsKeepTheirRangesAndRows) {
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    const unit::UnitControls& c = controls(unit);

    EXPECT_EQ(c.VScroll1->minimum(), 0);
    EXPECT_EQ(c.VScroll1->maximum(), 3);
    EXPECT_TRUE(c.VScroll1->invertedAppearance());  // 3 at the top
    EXPECT_EQ(c.VScroll1->value(), 2);              // the setting "64" stands for

    struct SliderCase {
      const unit::PanelSlider* slider;
      int minimum, maximum;
    };
    // Both sliders start at their minimum, so one number serves as the expected lower limit and
    // the expected value: 350 for Slider1 and 1500 for Slider2.
    for (const SliderCase& s : {SliderCase{c.Slider1, 350, 1000}, SliderCase{c.Slider2, 1500, 3000}}) {
      EXPECT_EQ(s.slider->orientation(), Qt::Horizontal);
      EXPECT_EQ(s.slider->minimum(), s.minimum);
      EXPECT_EQ(s.slider->maximum(), s.maximum);
      EXPECT_EQ(s.slider->value(), s.minimum);
      EXPECT_EQ(s.slider->singleStep(), 1);
      EXPECT_EQ(s.slider->pageStep(), 5);
      EXPECT_EQ(s.slider->tickPosition(), QSlider::NoTicks);
    }

    const std::array<const char*, 5> models{"Pellan A", "Pellan B", "Pellan C", "Pellan D", "Custom"};
    // Stops before the loop if the count is wrong, because itemData() of a row that does not exist
    // would read as 0 and blur the cause.
    ASSERT_EQ(c.Combo1->count(), 5);
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(c.Combo1->itemText(row).toStdString(), models[row]);
      // Each row carries its own number as data, from 0 for "Pellan A" to 4 for "Custom"; adding
      // or moving a model changes both.
      EXPECT_EQ(c.Combo1->itemData(row).toInt(), row);
    }
    // No model is chosen at first, which is why the table expects an empty text. Qt selects row 0
    // itself when rows enter an empty list without placeholder text, so this state does not come
    // about by default.
    EXPECT_EQ(c.Combo1->currentIndex(), -1);

    ASSERT_EQ(c.ComboCOM->count(), 30);
    for (int row = 0; row < 30; ++row) {
      EXPECT_EQ(c.ComboCOM->itemText(row), QStringLiteral("COM%1").arg(row + 1));
      // Here the data is one more than the row: row 0 is "COM1" with 1, and row 29 is "COM30" with
      // 30.
      EXPECT_EQ(c.ComboCOM->itemData(row).toInt(), row + 1);
    }
    EXPECT_EQ(c.ComboCOM->currentIndex(), -1);
    EXPECT_EQ(c.ComboComExar->count(), 0);  // the inventory of this test is empty

    EXPECT_EQ(c.ProgressBar1->minimum(), 1);
    EXPECT_EQ(c.ProgressBar1->maximum(), 100);
    // A QProgressBar that was never given a value stands below its minimum, so reading 1 also
    // shows that a value was set.
    EXPECT_EQ(c.ProgressBar1->value(), 1);
    EXPECT_FALSE(c.ProgressBar1->isTextVisible());

    // The picture is stretched to the label's size, so the place in the table decides how large it
    // appears.
    EXPECT_TRUE(c.Image1->hasScaledContents());
    EXPECT_EQ(c.Image1->frameShape(), QFrame::Box);
    EXPECT_EQ(c.Image1->lineWidth(), 1);
  }
}

TEST_F(PanelLayoutTest, TypedPortTextNeverBecomesARow) {
  QComboBox* ports = controls(0).ComboComExar;
  ports->setFocus();
  QTest::keyClicks(ports, "/dev/pts/7");
  // Return is the key on which an editable QComboBox by default adds the typed text to its rows.
  QTest::keyClick(ports, Qt::Key_Return);
  EXPECT_EQ(ports->currentText(), "/dev/pts/7");
  // The list starts without rows in this test, so any row found here would have come from the
  // typing.
  EXPECT_EQ(ports->count(), 0);
}

}  // namespace
}  // namespace merovan::testing
