// Replies from a controller, byte by byte, and what they leave in the panel and the unit record.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/control_groups.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

// recoveryRan() compares this text for equality, so both trailing dots count.
const char* const recoveryStart = "Formatting Vantorix data settings, please wait..";

// Tests call connectOn() first, because no window, controls or open port exist before it. They
// then hand raw bytes to reply() and look at two places: the controls of the unit and its record.
// A change that updates one and forgets the other fails here.
class RepliesTest : public DriverTest {
 protected:
  void SetUp() override {}  // each test starts the window on its own system
  /// A connecting unit on a system with the given separator, with nothing sent so far remembered.
  void connectOn(char separator) {
    // The separator is in place before the driver starts, so the panel text that follows is built
    // with it: the same reply gives "012,34 mm" or "012.34 mm".
    platform.setDecimalSeparator(separator);
    startDriver();
    clickConnect(0);
    // Drops what connecting wrote, so that a later check for an empty list of frames speaks about
    // the replies alone.
    port(0).clearWrites();
  }
  // Searches the whole list of boxes shown and not just the last, so a further box after the first
  // one of the recovery does not hide it. It cannot tell which of several replies set the recovery
  // off.
  bool recoveryRan() {
    for (const ShownBox& box : platform.messageBoxes().shown()) {
      if (box.text == recoveryStart) return true;
    }
    return false;
  }
};

using ReadoutBox = unit::PanelTextBox* unit::UnitControls::*;
using RecordValue = double core::FocuserUnit::*;

// Pointers to members let one test body serve three read-outs: a case names the box and the record
// field, and the test applies them to unit 0 once it is connected.
constexpr ReadoutBox positionBox = &unit::UnitControls::Text1;
constexpr ReadoutBox temperatureBox = &unit::UnitControls::Text2;
constexpr ReadoutBox stepBox = &unit::UnitControls::Text4;
constexpr RecordValue positionValue = &core::FocuserUnit::positionMm;
constexpr RecordValue temperatureValue = &core::FocuserUnit::temperatureC;
constexpr RecordValue stepValue = &core::FocuserUnit::stepCount;

// One reply with the text it leaves in the box and the number it leaves in the record. The two are
// checked apart because they can differ: the text is shown even when the number cannot be read.
struct StatusCase {
  const char* name;
  const char* reply;
  char separator;
  ReadoutBox box;
  RecordValue value;
  const char* boxText;
  // Not looked at when fails is set; the failing cases carry 0 here and the test expects the
  // preset -1 instead.
  double recordValue;
  bool fails;
  // GoogleTest finds this by argument lookup and prints the name of the case rather than the raw
  // bytes of the struct.
  friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
};

class StatusReplyTest : public RepliesTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusReplyTest, ShowsTheDataAndKeepsTheValueUnlessTheFieldIsNotANumber) {
  const StatusCase& c = GetParam();
  connectOn(c.separator);
  core::FocuserUnit& record = unit(0).record;
  // No reading among the cases comes to -1, so a kept value can be told from one that was set,
  // even from the 0 of PositionZero. The cases without a sensor expect -1 with no recovery.
  record.positionMm = record.temperatureC = record.stepCount = -1;
  unit::PanelTextBox* box = controls(0).*c.box;
  // Black first, so that the check for white proves that the reply set the colour.
  unit::setTextColour(box, unit::black);  // as a motion command leaves it
  reply(0, c.reply);

  EXPECT_EQ(box->text().toStdString(), c.boxText);
  EXPECT_EQ(unit::textColour(box), unit::white);
  EXPECT_EQ(recoveryRan(), c.fails);
  EXPECT_DOUBLE_EQ(record.*c.value, c.fails ? -1 : c.recordValue);
}

// In a position reply the five characters after F6 are three whole digits and two decimals: 01234
// gives "012,34 mm" and 12.34. A temperature has a sign or digit, two digits and two decimals; the
// box drops the last one without rounding, so -0215 shows "-02.1 °C" while the record gets -2.15.
// That is why TemperatureDashInside looks right in the box, "+21.5 °C", and still fails: the dash
// sits in the decimal that is not shown. Five dashes are the one non-number that is accepted.
INSTANTIATE_TEST_SUITE_P(
    Replies, StatusReplyTest,
    ::testing::Values(
        StatusCase{"PositionComma", ":F601234#", ',', positionBox, positionValue, "012,34 mm", 12.34, false},
        StatusCase{"PositionZero", ":F600000#", ',', positionBox, positionValue, "000,00 mm", 0, false},
        StatusCase{"PositionPoint", ":F601234#", '.', positionBox, positionValue, "012.34 mm", 12.34, false},
        StatusCase{"PositionLetter", ":F60A234#", '.', positionBox, positionValue, "0A2.34 mm", 0, true},
        // Cut short: the '#' is data.
        StatusCase{"PositionCutShort", ":F6012#", '.', positionBox, positionValue, "012.# mm", 0, true},
        StatusCase{"TemperaturePlusComma", ":F5+2150#", ',', temperatureBox, temperatureValue, "+21,5 °C",
                   21.5, false},
        StatusCase{"TemperatureNoSign", ":F502150#", '.', temperatureBox, temperatureValue, "021.5 °C", 21.5,
                   false},
        StatusCase{"TemperatureBelowZero", ":F5-0215#", '.', temperatureBox, temperatureValue, "-02.1 °C",
                   -2.15, false},
        // No sensor: the value is kept.
        StatusCase{"NoSensorComma", ":F5-----#", ',', temperatureBox, temperatureValue, "---,- °C", -1,
                   false},
        StatusCase{"NoSensorPoint", ":F5-----#", '.', temperatureBox, temperatureValue, "---.- °C", -1,
                   false},
        StatusCase{"TemperatureDashInside", ":F5+215-#", '.', temperatureBox, temperatureValue, "+21.5 °C", 0,
                   true},
        StatusCase{"StepCount", ":F80012345#", '.', stepBox, stepValue, "0012345", 12345, false},
        StatusCase{"StepCountLetter", ":F800123X5#", '.', stepBox, stepValue, "00123X5", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first half pins the buttons as disabled after a reply without a reading; +1000, which is
// 10.00 degrees, then has to enable both. In the other order the first half would find them
// already enabled.
TEST_F(RepliesTest, NoSensorLeavesTheCalibrationButtonsAsTheyWereAndAReadingEnablesThem) {
  connectOn('.');
  reply(0, ":F5-----#");
  EXPECT_FALSE(controls(0).Command16->isEnabled());
  EXPECT_FALSE(controls(0).Command17->isEnabled());
  reply(0, ":F5+1000#");
  EXPECT_TRUE(controls(0).Command16->isEnabled());
  EXPECT_TRUE(controls(0).Command17->isEnabled());
}

TEST_F(RepliesTest, ReadOutsStayBlackDuringAJog) {
  connectOn('.');
  // The flag is set in the record directly, so the test depends on no motion command and sends
  // none.
  unit(0).record.jogActive = core::Flag::True;
  unit::setTextColour(controls(0).Text1, unit::black);
  unit::setTextColour(controls(0).Text4, unit::black);
  unit::setTextColour(controls(0).Text2, unit::black);
  // Three replies arrive in one piece and are handled one after the other. All three boxes were
  // set black before, so the two that stay black show that the jog holds their colour.
  reply(0, ":F601234#:F80012345#:F5+1000#");
  EXPECT_EQ(controls(0).Text1->text(), "012.34 mm");
  EXPECT_EQ(unit::textColour(controls(0).Text1), unit::black);
  EXPECT_EQ(unit::textColour(controls(0).Text4), unit::black);
  // The temperature turns white all the same.
  EXPECT_EQ(unit::textColour(controls(0).Text2), unit::white);
}

// The travel arrives in steps and is shown in millimetres: steps times gear ratio divided by 100.
// The ratio is therefore an input of the case, beside the reply.
struct MaxTravelCase {
  const char* name;
  char separator;
  double gearRatio;
  const char* reply;
  const char* boxText;
  friend void PrintTo(const MaxTravelCase& c, std::ostream* out) { *out << c.name; }
};

class MaxTravelReplyTest : public RepliesTest, public ::testing::WithParamInterface<MaxTravelCase> {};

TEST_P(MaxTravelReplyTest, ShowsTheTravelInMillimetresCutToFiveCharacters) {
  const MaxTravelCase& c = GetParam();
  connectOn(c.separator);
  // Has to be in the record before the reply, since the travel is converted with the ratio held
  // when it arrives.
  unit(0).record.gearRatio = c.gearRatio;
  unit::setTextColour(controls(0).Text10, unit::black);  // as an edit leaves it
  reply(0, c.reply);
  EXPECT_EQ(controls(0).Text10->text().toStdString(), c.boxText);
  EXPECT_EQ(unit::textColour(controls(0).Text10), unit::white);
  EXPECT_FALSE(recoveryRan());
}

// The result is cut, not rounded, and the separator counts as one of the five characters. 14323
// steps at 0.2094 are 29,992362 and leave "29,99"; 9999999 steps at 0.5 are 49999,995 and leave
// "49999", with the separator gone. 100000 steps at 0.5 are exactly 500 and get no separator. A
// ratio of 0 gives "0" and is no failure.
INSTANTIATE_TEST_SUITE_P(
    Replies, MaxTravelReplyTest,
    ::testing::Values(MaxTravelCase{"Comma", ',', 0.2094, ":F40014323#", "29,99"},  // 29,992362
                      MaxTravelCase{"Point", '.', 0.2094, ":F40014323#", "29.99"},
                      MaxTravelCase{"Whole", '.', 0.5, ":F40100000#", "500"},
                      MaxTravelCase{"LongWhole", ',', 0.5, ":F49999999#", "49999"},  // 49999,995
                      MaxTravelCase{"BeforeAnyGearRatio", '.', 0, ":F40014323#", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The five digits after FE are the decimals of the ratio, so 20940 is 0.2094. For zero the box and
// the record part: the box shows what came, the record takes 0.2094 so that the travel does not
// come out as 0.
TEST_F(RepliesTest, GearRatioOfZeroIsShownAsReceivedAndReplacedInTheRecord) {
  connectOn(',');
  unit::setTextColour(controls(0).Text9, unit::black);
  reply(0, ":FE00000#");
  EXPECT_EQ(controls(0).Text9->text(), "0,00000");
  EXPECT_EQ(unit::textColour(controls(0).Text9), unit::white);
  EXPECT_EQ(unit(0).record.gearRatio, 0.2094);
  reply(0, ":FE20940#");
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.2094);
  // The replacement for zero and the second reply both give 0.2094, so this third value is what
  // shows that the record follows the reply.
  reply(0, ":FE50000#");
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.5);
}

// After F7 come three digits of coefficient, one digit for compensation and one for the model row:
// 72500 with a closing 1 would be too long, while 25001 reads as 0,250, digit 0 and row 1.
struct TempCompCase {
  const char* reply;
  bool checkedBefore;
  const char* coefficientText;
  int row;
  bool checked;
  bool customEnabled;
  friend void PrintTo(const TempCompCase& c, std::ostream* out) {
    *out << c.reply << (c.checkedBefore ? " over compensation on" : "");
  }
};

class TempCompReplyTest : public RepliesTest, public ::testing::WithParamInterface<TempCompCase> {};

TEST_P(TempCompReplyTest, SelectsTheReportedModelWithoutItsPresetAndSetsButNeverClearsCompensation) {
  const TempCompCase& t = GetParam();
  connectOn(',');
  const unit::UnitControls& c = controls(0);
  // A travel that differs from the presets, so an applied preset would show.
  c.Text10->setText("045");
  c.Check3->setChecked(t.checkedBefore);
  for (QWidget* w : {static_cast<QWidget*>(c.Text3), static_cast<QWidget*>(c.Combo1)})
    unit::setTextColour(w, unit::black);
  const std::vector<QWidget*> custom = controlsNamed(0, customModelControls);
  // Puts the custom controls into the opposite of the expected state, so the reply has to switch
  // them itself in both directions.
  for (QWidget* control : custom) control->setEnabled(!t.customEnabled);
  // The list reports only the user's choices. Handing every change of its row to the choice handling
  // as well shows the guard the reply puts up: without it the preset ("030" to "300") would replace
  // the travel in the box.
  QObject::connect(c.Combo1, &QComboBox::currentIndexChanged, c.Combo1,
                   [combo = c.Combo1](int row) { emit combo->activated(row); });

  reply(0, t.reply);
  EXPECT_EQ(c.Text3->text().toStdString(), t.coefficientText);
  EXPECT_EQ(unit::textColour(c.Text3), unit::white);
  EXPECT_EQ(c.Combo1->currentIndex(), t.row);
  EXPECT_EQ(unit::textColour(c.Combo1), unit::white);
  EXPECT_EQ(c.Text10->text().toStdString(), "045");
  // The guard must be up again as True once the reply is done, or the next choice by the user
  // would be ignored.
  EXPECT_EQ(unit(0).record.modelClickEnabled, core::Flag::True);
  EXPECT_EQ(c.Check3->isChecked(), t.checked);
  for (QWidget* control : custom)
    EXPECT_EQ(control->isEnabled(), t.customEnabled) << control->objectName().toStdString();
  EXPECT_FALSE(recoveryRan());
}

// The compensation digit 2 checks the box. Digit 0 leaves it as it was: 10000 ends unchecked from
// unchecked, and 25001 stays checked from checked. Digit 1 over a checked box leaves it checked
// too. The custom controls are enabled for row 4 and disabled for rows 0 to 3.
INSTANTIATE_TEST_SUITE_P(Replies, TempCompReplyTest,
                         ::testing::Values(TempCompCase{":F710000#", false, "0,100", 0, false, false},
                                           TempCompCase{":F710020#", false, "0,100", 0, true, false},
                                           TempCompCase{":F725001#", true, "0,250", 1, true, false},
                                           TempCompCase{":F700021#", false, "0,000", 1, true, false},
                                           TempCompCase{":F710002#", false, "0,100", 2, false, false},
                                           TempCompCase{":F799922#", false, "0,999", 2, true, false},
                                           TempCompCase{":F710003#", true, "0,100", 3, true, false},
                                           TempCompCase{":F710023#", false, "0,100", 3, true, false},
                                           TempCompCase{":F710004#", false, "0,100", 4, false, true},
                                           TempCompCase{":F710024#", false, "0,100", 4, true, true},
                                           TempCompCase{":F710014#", true, "0,100", 4, true, true}));

// The other side of the guard: a model reply must not apply a preset, but the first choice after
// it must. If the guard stayed down after the reply, Text10 would not become "300". The black list
// marks a change by the user, as opposed to the white of a reply.
TEST_F(RepliesTest, AUserChoiceAfterAModelReplyAppliesThePreset) {
  connectOn('.');
  reply(0, completeReadoutReplies());  // model row 2, and the list enabled
  reply(0, ":F710003#");
  QComboBox* list = controls(0).Combo1;
  // The key moves the list by one row, so the result of 4 means something only from row 3.
  ASSERT_EQ(list->currentIndex(), 3);
  QTest::keyClick(list, Qt::Key_Down);  // "Custom"
  EXPECT_EQ(list->currentIndex(), 4);
  EXPECT_EQ(controls(0).Text10->text(), "300");
  EXPECT_EQ(unit::textColour(list), unit::black);
}

TEST_F(RepliesTest, AfterAReadoutOfANamedModelOnlyTheTwoCustomBoxesAreEnabled) {
  connectOn('.');
  reply(0, completeReadoutReplies());  // model digit 2
  const unit::UnitControls& c = controls(0);
  EXPECT_TRUE(c.Text9->isEnabled());
  EXPECT_TRUE(c.Text10->isEnabled());
  for (QWidget* control :
       controlsNamed(0, {"Command19", "Command20", "Label6", "Label7", "Label8", "Label10", "Label11"})) {
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  }
}

// A tool tip or box need not repeat the number that came: the ramp 2000 has the tool tip "1000",
// and sample setting 3 is shown as "128".
TEST_F(RepliesTest, SpeedsAndSampleCountGoIntoTheirControls) {
  connectOn('.');
  unit::setTextColour(controls(0).Text17, unit::black);
  reply(0, ":FG00500#:FH02000#:FL3#");
  EXPECT_EQ(controls(0).Slider1->value(), 500);
  EXPECT_EQ(controls(0).Slider1->toolTip(), "500");
  EXPECT_EQ(controls(0).Slider2->value(), 2000);
  EXPECT_EQ(controls(0).Slider2->toolTip(), "1000");
  EXPECT_EQ(controls(0).VScroll1->value(), 3);
  EXPECT_EQ(controls(0).Text17->text(), "128");
  EXPECT_EQ(unit::textColour(controls(0).Text17), unit::white);
  EXPECT_FALSE(recoveryRan());
}

TEST_F(RepliesTest, DescriptionNamesTheUnitsOwnTabAndEmptiesTheBuffer) {
  connectOn('.');
  // The other tab is in front while unit 0 gets its reply, so a handler that renamed the current
  // tab instead of its own would fail.
  program().shared.tabStrip->setCurrentIndex(1);
  unit::setTextColour(controls(0).Text16, unit::black);
  // The text is 15 characters long with its last blank, and that blank is kept in both the box and
  // the tab.
  reply(0, ":FMRefractor 80mm #");
  EXPECT_EQ(controls(0).Text16->text(), "Refractor 80mm ");
  EXPECT_EQ(unit::textColour(controls(0).Text16), unit::white);
  EXPECT_EQ(program().shared.tabStrip->tabText(0), "Refractor 80mm ");
  EXPECT_EQ(program().shared.tabStrip->tabText(1), "Focuser Unit 2");
  EXPECT_TRUE(unit(0).record.rxBuffer.empty());
  // Cleared so that a handler run a second time would be seen. Other replies do run again on a
  // second '#', because their text stays in the buffer.
  controls(0).Text16->clear();
  reply(0, "#");  // a stray '#' after the description does nothing: the buffer was emptied
  EXPECT_TRUE(controls(0).Text16->text().isEmpty());
  EXPECT_EQ(unit(0).record.rxBuffer, "#");
}

// A description is stored by whatever software wrote it last; its 15 characters are text, frame marks and
// all, so the read-out that holds it completes as any other and the controller's settings are left alone.
struct StoredDescriptionCase {
  const char* name;
  const char* reply;
  const char* shown;
  friend void PrintTo(const StoredDescriptionCase& c, std::ostream* out) { *out << c.name; }
};

class StoredDescriptionTest : public RepliesTest,
                              public ::testing::WithParamInterface<StoredDescriptionCase> {};

// The replies come in three parts so that the description has traffic on both sides. The travel is
// held back to the end: the button must still read "Connect" before it, which would fail if the F4
// text inside a description counted as the travel.
TEST_P(StoredDescriptionTest, IsShownAsTextAndTheReadoutCompletes) {
  const StoredDescriptionCase& c = GetParam();
  connectOn('.');
  reply(0, ":FV1012405#:FIID0123456789#:FH01500#:FN2072311#");
  reply(0, c.reply);
  reply(0, ":FL2#:FG00350#:F710002#:FE20940#");
  EXPECT_EQ(controls(0).Command6->text(), "Connect") << "the maximum travel has not come yet";
  reply(0, ":F40014323#");

  EXPECT_EQ(controls(0).Text16->text().toStdString(), c.shown);
  EXPECT_EQ(program().shared.tabStrip->tabText(0).toStdString(), c.shown);
  EXPECT_EQ(controls(0).Text10->text().toStdString(), "29.99");
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_FALSE(recoveryRan());
  EXPECT_EQ(frameTexts(0), std::vector<std::string>{}) << "nothing is written into the controller";
}

// The texts are 15 characters each, for example x, then the 8 of :F6AB12# and 6 blanks. The '#'
// that closes the reply is the sixteenth, so the end is found by counting and not by looking for a
// mark.
INSTANTIATE_TEST_SUITE_P(
    Replies, StoredDescriptionTest,
    ::testing::Values(StoredDescriptionCase{"PositionFrameInside", ":FMx:F6AB12#      #", "x:F6AB12#      "},
                      StoredDescriptionCase{"MaxTravelFrameInside", ":FMx:F4nnnnnnn#   #", "x:F4nnnnnnn#   "},
                      StoredDescriptionCase{"MarksOnly", ":FM:::::###::::##:#", ":::::###::::##:"}),
    [](const auto& info) { return std::string(info.param.name); });

// A description that really is cut short is known by the character after its 15: not the closing '#'. What
// it held is then read as any reply would be, so the replies that came after it are handled.
TEST_F(RepliesTest, ADescriptionCutShortLosesNoReplyAfterIt) {
  // The gear ratio goes first because the travel at the end is converted with it. After FM,
  // "Guidescope#" gives 11 characters, so the driver waits. The next reply supplies ":FN2" as
  // characters 12 to 15 and then "0", which is no '#'. The held text is read again: the
  // description ends at its own '#', and the version reply is handled whole.
  connectOn('.');
  reply(0, ":FE20940#");
  controls(0).Text16->clear();
  reply(0, ":FMGuidescope#");
  EXPECT_TRUE(controls(0).Text16->text().isEmpty()) << "its 15 characters have not all come";
  reply(0, ":FN2072311#:F40014323#");

  EXPECT_EQ(controls(0).Text16->text(), "Guidescope#");
  EXPECT_EQ(program().shared.tabStrip->tabText(0), "Guidescope#");
  EXPECT_EQ(controls(0).Label19->text().toStdString(), "FW Version: 207 Date: 23.11");
  EXPECT_EQ(controls(0).Text10->text().toStdString(), "29.99");
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_FALSE(recoveryRan());
}

// The digits split as three for the version and two pairs for the date: 1012405 is 101 and 24.05.
// isHidden() is asked rather than isVisible(), because it tells the state of the control itself
// and does not depend on its parents being shown.
TEST_F(RepliesTest, VersionsAndIdentityAreShownAndUncoverTheLowerRows) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  const std::vector<QWidget*> extended = controlsNamed(0, extendedControls);
  for (QWidget* control : extended) control->setEnabled(false);  // the sliders start enabled
  reply(0, ":FV1012405#:FN2072311#:FIID0123456789#");
  EXPECT_EQ(c.Label4->text().toStdString(), "HW Version: 101 Date: 24.05");
  EXPECT_EQ(c.Label19->text().toStdString(), "FW Version: 207 Date: 23.11");
  EXPECT_EQ(c.Label12->text().toStdString(), "ID CODE: ID0123456789");
  EXPECT_TRUE(c.Label12->isHidden());  // shown only while tracing
  for (QWidget* control : extended) {
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(control->isHidden()) << control->objectName().toStdString();
  }
  EXPECT_EQ(c.Frame2->height(), 513);  // 7695 twips at 96 dpi
}

// A reply that fails part-way leaves what its handler did before the failing step, and recovers.
struct FailingStepCase {
  // The reply has a bad character in one field. expectLeft looks at what the fields before it have
  // already changed; it is a plain function pointer, so the lambdas below can capture nothing.
  const char* name;
  const char* reply;
  void (*expectLeft)(const unit::UnitControls& c, const core::FocuserUnit& record);
  friend void PrintTo(const FailingStepCase& c, std::ostream* out) { *out << c.name; }
};

class FailingStepTest : public RepliesTest, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailingStepTest, LeavesWhatWasDoneBeforeItAndRecovers) {
  connectOn(',');
  // Differs from the standard 0.2094, so a kept ratio can be told from a replaced one.
  unit(0).record.gearRatio = 0.5;
  unit::setTextColour(controls(0).Text9, unit::black);
  reply(0, GetParam().reply);
  GetParam().expectLeft(controls(0), unit(0).record);
  EXPECT_TRUE(recoveryRan());
}

// The cases pin the order of steps. For FE the box is filled and turned white before the number is
// read. For F7 the coefficient is shown, the guard goes down, the row is chosen, the guard goes
// up, and the compensation digit is read last. So a bad model digit in 1000X leaves the guard at
// False, and a bad compensation digit in 100X3 leaves row 3 chosen with the guard at True.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailingStepTest,
    ::testing::Values(FailingStepCase{"GearRatioShownThenNotANumber", ":FE1234X#",
                                      [](const unit::UnitControls& c, const core::FocuserUnit& record) {
                                        EXPECT_EQ(c.Text9->text(), "0,1234X");
                                        EXPECT_EQ(unit::textColour(c.Text9), unit::white);
                                        EXPECT_EQ(record.gearRatio, 0.5);
                                      }},
                      FailingStepCase{"CoefficientShownThenModelNotANumber", ":F71000X#",
                                      [](const unit::UnitControls& c, const core::FocuserUnit& record) {
                                        EXPECT_EQ(c.Text3->text(), "0,100");
                                        EXPECT_EQ(record.modelClickEnabled, core::Flag::False);
                                      }},
                      FailingStepCase{"NoSixthModelRow", ":F71005#",
                                      [](const unit::UnitControls&, const core::FocuserUnit& record) {
                                        EXPECT_EQ(record.modelClickEnabled, core::Flag::False);
                                      }},
                      FailingStepCase{"ModelChosenThenFlagNotANumber", ":F7100X3#",
                                      [](const unit::UnitControls& c, const core::FocuserUnit& record) {
                                        EXPECT_EQ(c.Combo1->currentIndex(), 3);
                                        EXPECT_EQ(record.modelClickEnabled, core::Flag::True);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedValueCase {
  const char* reply;
  bool accepted;
  int slew;  // the controls' values afterwards
  int ramp;
  int samples;
  friend void PrintTo(const SpeedValueCase& c, std::ostream* out) { *out << c.reply; }
};

class SpeedValueTest : public RepliesTest, public ::testing::WithParamInterface<SpeedValueCase> {};

// A Qt slider would pull a value from outside to its nearest end by itself, so 200 would become
// 350. The unchanged 600 shows that the value was refused before it reached the control.
TEST_P(SpeedValueTest, AValueInsideTheRangeIsTakenAndOneOutsideChangesNothingAndRecovers) {
  const SpeedValueCase& c = GetParam();
  connectOn('.');
  // Away from the range ends, so that a value taken at an end moves the control.
  controls(0).Slider1->setValue(600);
  controls(0).Slider2->setValue(2000);
  controls(0).VScroll1->setValue(1);
  reply(0, c.reply);
  EXPECT_EQ(recoveryRan(), !c.accepted);
  EXPECT_EQ(controls(0).Slider1->value(), c.slew);
  EXPECT_EQ(controls(0).Slider2->value(), c.ramp);
  EXPECT_EQ(controls(0).VScroll1->value(), c.samples);
}

// The ends belong to the range: 350 and 1000, 1500 and 3000, 0 and 3. The cases one step outside
// are refused. 9E+99 fills the five characters and is a number to a floating-point reader, yet it
// must be refused like the letter in 0A350. The columns that a case does not aim at repeat the
// start values 600, 2000 and 1.
INSTANTIATE_TEST_SUITE_P(
    Replies, SpeedValueTest,
    ::testing::Values(
        SpeedValueCase{":FG00350#", true, 350, 2000, 1}, SpeedValueCase{":FG01000#", true, 1000, 2000, 1},
        SpeedValueCase{":FG00200#", false, 600, 2000, 1}, SpeedValueCase{":FG00349#", false, 600, 2000, 1},
        SpeedValueCase{":FG01001#", false, 600, 2000, 1}, SpeedValueCase{":FG0A350#", false, 600, 2000, 1},
        SpeedValueCase{":FG9E+99#", false, 600, 2000, 1}, SpeedValueCase{":FH01500#", true, 600, 1500, 1},
        SpeedValueCase{":FH03000#", true, 600, 3000, 1}, SpeedValueCase{":FH01499#", false, 600, 2000, 1},
        SpeedValueCase{":FH03001#", false, 600, 2000, 1}, SpeedValueCase{":FL0#", true, 600, 2000, 0},
        SpeedValueCase{":FL3#", true, 600, 2000, 3}, SpeedValueCase{":FL4#", false, 600, 2000, 1},
        SpeedValueCase{":FLX#", false, 600, 2000, 1}));

// A reply stays in the buffer, without its colon, until the next colon. So a second '#' finds
// F601234 again and fills the cleared box once more, and the buffer ends with two marks.
TEST_F(RepliesTest, UnknownCodesAreIgnoredAndASecondClosingMarkRepeatsTheHandler) {
  connectOn('.');
  reply(0, ":FZ12345#:XY#:F601234#");
  EXPECT_EQ(controls(0).Text1->text(), "012.34 mm");
  controls(0).Text1->clear();
  reply(0, "#");
  EXPECT_EQ(controls(0).Text1->text(), "012.34 mm");
  EXPECT_EQ(unit(0).record.rxBuffer, "F601234##");
  EXPECT_FALSE(recoveryRan());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// The second colon throws away the unfinished F601; joined to what follows, it would have spoiled
// the number.
TEST_F(RepliesTest, AColonInsideAReplyStartsItAgain) {
  connectOn('.');
  reply(0, ":F601:F600500#");
  EXPECT_EQ(controls(0).Text1->text(), "005.00 mm");
  EXPECT_EQ(unit(0).record.positionMm, 5);
}

// Replies may be split at any byte between two reads, so bytes without a colon go to the end of
// the buffer: F6 and 01234# make one reply.
TEST_F(RepliesTest, BytesBeforeTheFirstColonJoinWhatTheBufferHeld) {
  connectOn('.');
  unit(0).record.rxBuffer = "F6";
  reply(0, "01234#");
  EXPECT_EQ(controls(0).Text1->text(), "012.34 mm");
}

// Unit 1 is left in the middle of a reply while unit 0 gets a complete one. With a shared buffer
// the half reply would be lost or mixed in.
TEST_F(RepliesTest, RepliesOfOneUnitTouchNoOtherUnit) {
  connectOn('.');
  clickConnect(1, "Port (COM6)");
  reply(1, ":F6012");
  reply(0, ":F600100#");
  EXPECT_EQ(unit(1).record.rxBuffer, "F6012");
  EXPECT_TRUE(controls(1).Text1->text().isEmpty());
  EXPECT_EQ(controls(0).Text1->text(), "001.00 mm");
}

TEST_F(RepliesTest, TracingWritesEveryByteAndTheRecognisedReply) {
  // Tracing and the clock are set before the driver starts, so the time that connecting takes is
  // part of the stamp: 45 ms plus 100 ms is 145. The fields have no leading zeros.
  platform.setTraceRequested(true);
  platform.clock().setLocalTimeBase({2024, 3, 5, 9, 7, 3, 45});
  connectOn('.');
  reply(0, ":F601234#");
  const std::string text = platform.programFiles().readFile("LogFile.ini").value_or("");
  const std::string stamp = "2024/3/5 9:7:3:145";  // connecting took 100 ms
  EXPECT_NE(text.find("\":                    " + stamp + "\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"F601234#   F6 recognised            " + stamp + "\"\r\n"), std::string::npos)
      << text;
  // The text as shown and the number as stored have separate trace lines.
  EXPECT_NE(text.find("\"012.34 mm            " + stamp + "\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"12.34            " + stamp + "\"\r\n"), std::string::npos) << text;

  reply(0, ":FV1012405#:FIID0123456789#");
  const std::string identityTrace = platform.programFiles().readFile("LogFile.ini").value_or("");
  // The search starts at the length of the earlier log, so the F6 line from before is not found
  // again.
  EXPECT_EQ(identityTrace.find("recognised", text.size()), std::string::npos);  // none for versions, identity
  EXPECT_FALSE(controls(0).Label12->isHidden());  // the identity code is shown while tracing
}

}  // namespace
}  // namespace merovan::testing
