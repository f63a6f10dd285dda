// The settings controls of a unit panel driven as a user would: model presets, the two calibrations, the
// number boxes checked when left, the sample count, the sliders' readings and the description.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/control_groups.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using unit::PanelTextBox;
using Texts = std::vector<std::string>;

// The seven of them that the end of a read-out leaves alone.
const std::vector<const char*> calibrationOnlyControls{"Command19", "Command20", "Label6", "Label7",
                                                       "Label8",    "Label10",   "Label11"};

const char* const coefficientRange = "Please select number from 0 up to 0.999";
const char* const maxTripRange = "Please select number from 5 up to 999";
const char* const gearRatioRange = "Please select number from 0.00000 up to 0.99999";
// This text and the gear ratio's below quote their limits with a comma whatever the system's
// separator is, so the tests expect the same words on both systems.
const char* const coefficientCalculation =
    "T Coefficient must be a value from '0,000' up to '0,999', then click 'calculate' button";
const char* const gearRatioCalculation =
    "Gear Ratio must be a value from '0,0000' up to '0,9999', then click 'calculate' button";
const char* const driveTo25Millimetres =
    "Please set Focuser position up to 25,00 mm manually with 'UP' or 'DOWN' button, then click 'calculate' "
    "button";

// Used as a suffix of parameterised test names, which googletest limits to letters, digits and
// underscores, so the separator itself cannot stand there. It also keeps apart rows that share a
// name and differ in the separator.
std::string separatorName(char separator) {
  return separator == ',' ? "Comma" : "Point";
}

/// The rectangle of one part of a slider or scroll bar, as the style lays it out for the control now.
QRect partOf(const QAbstractSlider* control, QStyle::ComplexControl kind, QStyle::SubControl part) {
  // The option is filled by hand because the controls' own initStyleOption is protected. A
  // handle's place depends on the range and the current value, so a caller has to set the value
  // first and ask for the rectangle afterwards.
  QStyleOptionSlider option;
  option.initFrom(control);
  option.orientation = control->orientation();
  if (control->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = control->minimum();
  option.maximum = control->maximum();
  option.sliderPosition = control->sliderPosition();
  option.sliderValue = control->value();
  option.singleStep = control->singleStep();
  option.pageStep = control->pageStep();
  option.upsideDown = control->invertedAppearance();
  option.subControls = QStyle::SC_All;
  return control->style()->subControlRect(kind, &option, part, control);
}

// The tests share one path: connectOn starts the window and brings a unit through its read-out,
// the helpers act through mouse and keyboard, and the assertions look at the controls, the unit's
// record, the frames written and the message boxes. No control may be touched before connectOn,
// since SetUp starts nothing.
class SettingsTest : public DriverTest {
 protected:
  void SetUp() override {}  // each test starts the window on its own system

  /// Unit `u` connected on a system with this separator after the usual read-out: model "Pellan C", gear
  /// ratio 0.2094 (box "0.20940"), max trip "29.99", 64 samples; the frames so far forgotten.
  void connectOn(char separator, core::UnitIndex u = 0) {
    // Set before the window starts, so that the window comes up on the system the test names and
    // its first texts already use this separator.
    platform.setDecimalSeparator(separator);
    startDriver();
    connectFully(u);
  }

  /// Clicks into the box, selects and deletes its text and types `text` key by key.
  static void typeInto(PanelTextBox* box, const QString& text) {
    // A click, not setFocus, brings the focus as a user would. An ASSERT in this helper ends the
    // helper alone; the test goes on with the failure recorded.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    // Typing 10,000 characters would send as many key events and change the text as many times, so
    // a long text goes in through the clipboard in one step.
    if (text.size() > 100) {
      // A long text comes pasted, as a user would bring it.
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
      for (const QChar character : text) {
        // keyClick takes a plain Latin-1 character as a key, which suits the printable ASCII range
        // from space to tilde. Characters such as "½" lie beyond it and take the other branch.
        if (character.unicode() >= 0x20 && character.unicode() < 0x7f) {
          QTest::keyClick(box, character.toLatin1());
        } else {  // no key of its own: the character comes as the key's text
          QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
      }
    }
    // Confirms that the box took the text unaltered. A box that filtered or cut its input while
    // typing would otherwise make a later check pass for the wrong reason.
    ASSERT_EQ(box->text(), text);
  }

  /// Leaves whatever box has the focus by clicking into the unit's step sync box, which checks nothing.
  void clickElsewhere(core::UnitIndex u = 0) {
    QTest::mouseClick(controls(u).Text8, Qt::LeftButton);
    // The number boxes are checked when the focus moves on, so a click that failed to move it
    // would leave the check unrun and the assertions after it meaningless.
    ASSERT_TRUE(controls(u).Text8->hasFocus());
  }

  /// Opens the unit's model list and picks `row` from it with the keyboard, as a user does, also the row
  /// already shown.
  void chooseModel(int row, core::UnitIndex u = 0) {
    // Going through the open list matters: a combo box signals a user's choice when a row is
    // picked there, even the current one, but not when a program sets its index. setCurrentIndex
    // on the view just moves the highlight, and Return then makes the choice.
    QComboBox* list = controls(u).Combo1;
    list->showPopup();
    QAbstractItemView* rows = list->view();
    ASSERT_TRUE(rows->isVisible());
    rows->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_FALSE(rows->isVisible());
    ASSERT_EQ(list->currentIndex(), row);
  }

  void expectEnabled(const std::vector<const char*>& names, bool enabled, core::UnitIndex u = 0) {
    // The control's object name goes into the message, since one call covers many controls and the
    // failing line alone would not tell them apart.
    for (QWidget* control : controlsNamed(u, names))
      EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
  }

  /// The texts of the boxes shown so far; each must be a warning with one OK button, titled "Merovan".
  Texts warningsShown() {
    // The list builds up over the whole test and reading it clears nothing. A second call returns
    // the earlier texts again, so comparing with a full list also proves that no further box was
    // shown.
    Texts texts;
    for (const ShownBox& box : platform.messageBoxes().shown()) {
      EXPECT_EQ(box.title, "Merovan") << box;
      EXPECT_EQ(box.icon, platform::BoxIcon::Warning) << box;
      EXPECT_EQ(box.buttons, platform::BoxButtons::Ok) << box;
      texts.push_back(box.text);
    }
    return texts;
  }
};

// ---- Model presets ----

struct PresetCase {
  // The row in the model list, counted from 0; row 4 is the custom model. The expected travel is
  // the box's exact text, with three digits and zeros in front.
  int row;
  const char* maxTrip;
  friend void PrintTo(const PresetCase& c, std::ostream* out) { *out << "row " << c.row; }
};

class ModelPresetTest : public SettingsTest, public ::testing::WithParamInterface<PresetCase> {};

// The row is first moved to the opposite kind, then three things are put out of place by hand or
// noted, so that each expectation after the choice shows an effect of that choice and not a state
// left by the read-out.
TEST_P(ModelPresetTest, ChoosingARowPutsItsTravelInTheBoxAndSwitchesTheCalibrationControls) {
  const PresetCase& p = GetParam();
  const bool custom = p.row == 4;
  connectOn(',');
  const unit::UnitControls& c = controls(0);
  // From the opposite state, so that the choice has to switch all nine.
  chooseModel(custom ? 0 : 4);
  expectEnabled(customModelControls, !custom);
  // Disabled here so that finding it enabled below proves that the choice enables it, for custom
  // and fixed models alike.
  c.Text3->setEnabled(false);
  unit::setTextColour(c.Combo1, unit::white);  // as a model reply leaves it
  const QString gearRatioText = c.Text9->text();

  chooseModel(p.row);
  EXPECT_EQ(c.Text10->text().toStdString(), p.maxTrip);
  expectEnabled(customModelControls, custom);
  EXPECT_TRUE(c.Text3->isEnabled());
  EXPECT_EQ(unit::textColour(c.Combo1), unit::black);
  // Nothing else: the gear ratio stays, nothing is sent, nothing is marked for saving.
  EXPECT_EQ(c.Text9->text(), gearRatioText);
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.2094);
  // A preset is a change on screen alone: the record's ratio and its mark for saving stay as they
  // were, and the frame list, emptied after the read-out, stays empty.
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  EXPECT_TRUE(framesSent(0).empty());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelPresetTest,
                         ::testing::Values(PresetCase{0, "030"}, PresetCase{1, "030"}, PresetCase{2, "080"},
                                           PresetCase{3, "115"}, PresetCase{4, "300"}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

// The preset follows the act of choosing and not a change of row. "45" is first rewritten as "045"
// when the box is left, and picking row 2 again replaces it with "080". The custom row behaves
// alike: 250 gives way to 300.
TEST_F(SettingsTest, ChoosingTheSameRowAgainPutsThePresetBackOverATypedTravel) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  ASSERT_EQ(c.Combo1->currentIndex(), 2);  // as the read-out reported it
  typeInto(c.Text10, "45");
  clickElsewhere();
  ASSERT_EQ(c.Text10->text(), "045");
  chooseModel(2);
  EXPECT_EQ(c.Text10->text(), "080");

  chooseModel(4);
  typeInto(c.Text10, "250");
  clickElsewhere();
  ASSERT_EQ(c.Text10->text(), "250");
  chooseModel(4);
  EXPECT_EQ(c.Text10->text(), "300");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// A model reply and a user's choice both move the row but do different work. The reply colours the
// list white and switches the calibration controls, leaving the travel box alone; the choice
// colours it black and fills in the preset.
TEST_F(SettingsTest, AModelReplySelectsTheRowWithoutItsPresetAndALaterChoiceAppliesIt) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  // The read-out reported "Pellan C" and then a travel of 29.99 mm; the preset "080" was not applied.
  EXPECT_EQ(c.Combo1->currentIndex(), 2);
  EXPECT_EQ(c.Text10->text(), "29.99");
  EXPECT_EQ(unit::textColour(c.Combo1), unit::white);
  // The model reply disabled all nine; the travel reply after it enabled the two boxes again.
  expectEnabled(calibrationOnlyControls, false);
  // These two are left out of the list checked above because the travel reply comes after the
  // model reply and overrides its disabling for them.
  expectEnabled({"Text9", "Text10"}, true);

  chooseModel(2);  // the row the reply selected
  EXPECT_EQ(c.Text10->text(), "080");
  EXPECT_EQ(unit::textColour(c.Combo1), unit::black);

  // The last digit is the model row, here 4. The travel stays "080" from the choice before, which
  // shows that the reply does not apply the custom row's 300.
  reply(0, ":F710004#");  // the controller now reports "Custom"
  EXPECT_EQ(c.Combo1->currentIndex(), 4);
  EXPECT_EQ(c.Text10->text(), "080");
  EXPECT_EQ(unit::textColour(c.Combo1), unit::white);
  expectEnabled(customModelControls, true);

  // Row 3 has the preset "115", yet the box keeps "080" until the user picks that row below.
  reply(0, ":F710003#");
  EXPECT_EQ(c.Combo1->currentIndex(), 3);
  EXPECT_EQ(c.Text10->text(), "080");
  expectEnabled(customModelControls, false);

  chooseModel(3);
  EXPECT_EQ(c.Text10->text(), "115");
  EXPECT_EQ(unit::textColour(c.Combo1), unit::black);
}

TEST_F(SettingsTest, WithThePortClosedAChoiceChangesOnlyTheRow) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  clickConnectButton(0);  // disconnect; nothing was written, so nothing is asked
  ASSERT_FALSE(port(0).isOpen());
  // Shows that the list's own guard would let a choice through, so the closed port is what stops
  // the preset in this test.
  ASSERT_EQ(unit(0).record.modelClickEnabled, core::Flag::True);
  c.Combo1->setEnabled(true);  // a list left usable with its port closed
  chooseModel(4);
  // The row moves because the combo box does that itself; the preset, the switching of controls
  // and the colour are the program's work, and none of it happens.
  EXPECT_EQ(c.Text10->text(), "29.99");
  expectEnabled(calibrationOnlyControls, false);
  EXPECT_FALSE(c.Text3->isEnabled());
  EXPECT_EQ(unit::textColour(c.Combo1), unit::white);
}

// The guard modelClickEnabled goes down while a reply sets the row, so that the program's own
// change is not taken for a user's choice. A reply that fails in between leaves it down, and
// choices then move the row without effect until a good reply raises it again.
TEST_F(SettingsTest, AfterAFailedModelReplyAChoiceAppliesNothingUntilTheNextModelReply) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  reply(0, ":F71005#");  // no sixth row: the reply fails while it holds the list's guard up
  ASSERT_EQ(warningsShown().front(), "Formatting Vantorix data settings, please wait..");
  ASSERT_EQ(unit(0).record.modelClickEnabled, core::Flag::False);
  chooseModel(4);
  EXPECT_EQ(c.Text10->text(), "29.99");
  expectEnabled(calibrationOnlyControls, false);

  // A complete reply passes through the guard and raises it again. The same choice of row 4 that
  // did nothing above now brings its 300 mm and enables the calibration controls.
  reply(0, ":F710002#");
  chooseModel(4);
  EXPECT_EQ(c.Text10->text(), "300");
  expectEnabled(customModelControls, true);
}

TEST_F(SettingsTest, AChoiceWritesTheReplyBufferAloneToTheTrace) {
  platform.setTraceRequested(true);
  connectOn('.');
  const std::string line = "\"F40014323#\"\r\n";  // the last reply of the read-out, with no time stamp
  // Reads the file anew at each call, so that the text before and after the choice can be
  // compared. A file not yet written counts as empty.
  const auto trace = [this] { return platform.programFiles().readFile("LogFile.ini").value_or(""); };
  ASSERT_EQ(trace().find(line), std::string::npos);
  chooseModel(1);
  const std::string text = trace();
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  // The match must begin the file or follow a line end; a time stamp in front of the quoted reply
  // would fail here. The next check makes sure the line was written once and not twice.
  EXPECT_TRUE(at == 0 || text.compare(at - 2, 2, "\r\n") == 0) << text;  // a line of its own
  EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
}

// ---- Temperature compensation ----

struct CoefficientCase {
  const char* name;
  char separator;
  // Each text holds two frames, position and then temperature, delivered together. Both are in
  // hundredths: ":F601025#" is 10.25 mm and ":F5+2250#" is 22.5 degrees.
  const char* before;      // position and temperature replies when "start" is pressed
  const char* after;       // and when "calculate" is pressed
  const char* suggestion;  // nullptr: the coefficient message, the label left as it was
  friend void PrintTo(const CoefficientCase& c, std::ostream* out) { *out << c.name; }
};

class CoefficientCalculationTest : public SettingsTest,
                                   public ::testing::WithParamInterface<CoefficientCase> {};

// Start stores the position and temperature of that moment, and calculate divides the change in
// position by the change in temperature. The result goes into the label when it is below one;
// otherwise the message appears and the label keeps the dashes that start put there.
TEST_P(CoefficientCalculationTest, SuggestsTheDistancePerDegreeSinceStartBelowOne) {
  const CoefficientCase& t = GetParam();
  connectOn(t.separator);
  const unit::UnitControls& c = controls(0);
  // A value that no row suggests, so that a calculation writing into the record would show.
  unit(0).record.tCoefficient = 0.321;
  reply(0, t.before);
  QTest::mouseClick(c.Command16, Qt::LeftButton);
  ASSERT_EQ(c.Label5->text(), "-.---");
  reply(0, t.after);
  ASSERT_TRUE(c.Command17->isEnabled());
  QTest::mouseClick(c.Command17, Qt::LeftButton);

  EXPECT_EQ(c.Label5->text().toStdString(), t.suggestion ? t.suggestion : "-.---");
  EXPECT_EQ(warningsShown(), t.suggestion ? Texts{} : Texts{coefficientCalculation});
  // A suggestion only: the coefficient and its box are the user's to set.
  EXPECT_EQ(unit(0).record.tCoefficient, 0.321);
  EXPECT_EQ(c.Text3->text(), t.separator == ',' ? "0,100" : "0.100");
}

// Tenth: 0.25 mm over 2.5 degrees is 0.1. With both falling the signs cancel: -0.25 / -1 is 0.25.
// A quotient of exactly 1 is already refused, as is 40. An unchanged temperature makes the divisor
// zero, with an infinite quotient or, when nothing changed, one that is not a number; both end in
// the message.
INSTANTIATE_TEST_SUITE_P(
    Points, CoefficientCalculationTest,
    ::testing::Values(
        CoefficientCase{"Tenth", '.', ":F601000#:F5+2000#", ":F601025#:F5+2250#", "0.1"},
        CoefficientCase{"TenthComma", ',', ":F601000#:F5+2000#", ":F601025#:F5+2250#", "0,1"},
        CoefficientCase{"BothDownComma", ',', ":F601000#:F5+2000#", ":F600975#:F5+1900#", "0,25"},
        CoefficientCase{"PositionUnchanged", '.', ":F601000#:F5+2000#", ":F601000#:F5+2500#", "0"},
        CoefficientCase{"JustBelowOne", '.', ":F601000#:F5+2000#", ":F601099#:F5+2100#", "0.99"},
        CoefficientCase{"One", '.', ":F601000#:F5+2000#", ":F601250#:F5+2250#", nullptr},
        CoefficientCase{"OneBothDown", ',', ":F601000#:F5+2000#", ":F600750#:F5+1750#", nullptr},
        CoefficientCase{"Forty", '.', ":F601000#:F5+2000#", ":F605000#:F5+2100#", nullptr},
        CoefficientCase{"TemperatureUnchanged", '.', ":F601000#:F5+2000#", ":F601025#:F5+2000#", nullptr},
        CoefficientCase{"NothingChanged", '.', ":F601000#:F5+2000#", ":F601000#:F5+2000#", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AFailedCalculationLeavesTheLastSuggestion) {
  connectOn(',');
  const unit::UnitControls& c = controls(0);
  reply(0, ":F601000#:F5+2000#");
  QTest::mouseClick(c.Command16, Qt::LeftButton);
  reply(0, ":F601025#:F5+2250#");
  QTest::mouseClick(c.Command17, Qt::LeftButton);
  ASSERT_EQ(c.Label5->text(), "0,1");
  // The position still differs by 0.25 mm but the temperature difference is now zero, so the
  // calculation fails. The earlier "0,1" has to survive, since the label is written on success
  // alone.
  reply(0, ":F5+2000#");  // back to the temperature at "start"
  QTest::mouseClick(c.Command17, Qt::LeftButton);
  EXPECT_EQ(c.Label5->text(), "0,1");
  EXPECT_EQ(warningsShown(), Texts{coefficientCalculation});
}

TEST_F(SettingsTest, StartTakesTheSnapshotAndCalculateWaitsForTheNextReading) {
  connectOn(',');
  const unit::UnitControls& c = controls(0);
  // The second pair replaces the first, so the current readings are 10.25 mm and 22.5 degrees when
  // start is pressed further down.
  reply(0, ":F601000#:F5+2000#:F601025#:F5+2250#");
  QTest::mouseClick(c.Command17, Qt::LeftButton);  // against the zero snapshot: 10,25 / 22,5
  ASSERT_NE(c.Label5->text(), "-.---");

  QTest::mouseClick(c.Command16, Qt::LeftButton);
  EXPECT_EQ(c.Label5->text(), "-.---");  // with a point on every system
  EXPECT_FALSE(c.Command17->isEnabled());
  EXPECT_TRUE(c.Command16->isEnabled());
  // Exact comparison works because 10.25 and 22.5 have exact binary forms.
  EXPECT_EQ(unit(0).record.tCalStartPositionMm, 10.25);
  EXPECT_EQ(unit(0).record.tCalStartTemperatureC, 22.5);

  QTest::mouseClick(c.Command17, Qt::LeftButton);  // disabled: nothing happens
  reply(0, ":F601050#:F80001234#:F5-----#");       // neither a position nor a missing reading enables it
  EXPECT_FALSE(c.Command17->isEnabled());
  QTest::mouseClick(c.Command17, Qt::LeftButton);
  EXPECT_EQ(c.Label5->text(), "-.---");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  // A real temperature enables the button again. The position has meanwhile moved to 10.50 mm, and
  // the calculation uses that latest position together with the new 25 degrees.
  reply(0, ":F5+2500#");
  EXPECT_TRUE(c.Command17->isEnabled());
  QTest::mouseClick(c.Command17, Qt::LeftButton);
  EXPECT_EQ(c.Label5->text(), "0,1");  // 0,25 mm over 2,5 degrees
  EXPECT_EQ(unit(0).record.tCalStartPositionMm, 10.25);
}

TEST_F(SettingsTest, TheSnapshotOutlivesADisconnect) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  reply(0, ":F601000#:F5+2000#");
  QTest::mouseClick(c.Command16, Qt::LeftButton);
  clickConnectButton(0);
  ASSERT_FALSE(c.Command17->isEnabled());
  connectFully(0);
  reply(0, ":F601025#:F5+2250#");
  QTest::mouseClick(c.Command17, Qt::LeftButton);
  EXPECT_EQ(c.Label5->text(), "0.1");
}

// Shared by the coefficient and gear ratio boxes. Refused rows carry 0 as the value, which the
// tests do not read: they expect the record's earlier value instead.
struct BoxCase {
  const char* name;
  char separator;
  const char* typed;
  const char* boxAfter;
  bool accepted;
  double value;  // the record's value afterwards when accepted
  friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

// The separator belongs in the name because rows such as "One", "Negative" and "Word" occur once
// for each system, and googletest needs unique names within a suite.
std::string boxCaseName(const ::testing::TestParamInfo<BoxCase>& info) {
  return std::string(info.param.name) + separatorName(info.param.separator);
}

class CoefficientBoxTest : public SettingsTest, public ::testing::WithParamInterface<BoxCase> {};

// Typing merely changes the text and its colour; the check waits for the focus to move. An
// accepted entry is rewritten in the system's notation and stored. A refused one resets the box to
// a tenth and shows the message, while the record keeps its earlier 0.321.
TEST_P(CoefficientBoxTest, IsNormalisedAndCheckedWhenLeft) {
  const BoxCase& t = GetParam();
  connectOn(t.separator);
  PanelTextBox* box = controls(0).Text3;
  unit(0).record.tCoefficient = 0.321;
  typeInto(box, QString::fromUtf8(t.typed));
  EXPECT_EQ(unit::textColour(box), unit::black);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());  // nothing until the box is left

  clickElsewhere();
  EXPECT_EQ(box->text().toStdString(), t.boxAfter);
  EXPECT_EQ(unit(0).record.tCoefficient, t.accepted ? t.value : 0.321);
  EXPECT_EQ(warningsShown(), t.accepted ? Texts{} : Texts{coefficientRange});
}

// Either separator is understood on either system and the system's own is written back. Accepted
// numbers lose spare zeros and gain a missing leading one: ".5" becomes "0.5" and "0,2500" becomes
// "0,25". Minus zero counts as zero and passes. The limit is judged on the number as typed, so
// 0.9991 is refused and not rounded down.
INSTANTIATE_TEST_SUITE_P(
    Entries, CoefficientBoxTest,
    ::testing::Values(
        BoxCase{"CommaTyped", '.', "0,2", "0.2", true, 0.2},
        BoxCase{"PointTyped", ',', "0.2", "0,2", true, 0.2},
        BoxCase{"Top", '.', "0.999", "0.999", true, 0.999}, BoxCase{"Zero", '.', "0", "0", true, 0},
        BoxCase{"MinusZero", ',', "-0", "0", true, 0}, BoxCase{"NoLeadingZero", '.', ".5", "0.5", true, 0.5},
        BoxCase{"TrailingZeros", ',', "0,2500", "0,25", true, 0.25},
        BoxCase{"EndsWithSeparator", ',', "0.", "0,0", true, 0},
        BoxCase{"FortyCharacters", '.', "0.12500000000000000000000000000000000000", "0.125", true, 0.125},
        BoxCase{"One", '.', "1", "0.100", false, 0}, BoxCase{"One", ',', "1", "0,100", false, 0},
        BoxCase{"AboveTop", '.', "0.9991", "0.100", false, 0},
        BoxCase{"Negative", '.', "-0.1", "0.100", false, 0},
        BoxCase{"Negative", ',', "-0,1", "0,100", false, 0}, BoxCase{"Word", '.', "word", "0.100", false, 0},
        BoxCase{"Word", ',', "word", "0,100", false, 0}),
    boxCaseName);

/// The centres of the selector's upper and lower arrows.
std::pair<QPoint, QPoint> arrowsOf(const QScrollBar* selector) {
  const QRect subLine = partOf(selector, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarSubLine);
  const QRect addLine = partOf(selector, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddLine);
  // The two parts are told apart by where the style puts them and not by their names, since an
  // inverted scroll bar can swap which of them lies on top.
  return subLine.top() < addLine.top() ? std::pair{subLine.center(), addLine.center()}
                                       : std::pair{addLine.center(), subLine.center()};
}

TEST_F(SettingsTest, TheSampleCountBoxShowsTheCountOfTheSelectorsValue) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  QScrollBar* selector = c.VScroll1;
  ASSERT_EQ(selector->value(), 2);
  ASSERT_EQ(c.Text17->text(), "64");
  // Indexed by the setting, each count twice the one before: setting 0 is 16 samples and setting 3
  // is 128.
  const Texts counts{"16", "32", "64", "128"};  // by setting

  QTest::keyClick(selector, Qt::Key_End);
  EXPECT_EQ(selector->value(), 3);
  EXPECT_EQ(c.Text17->text(), "128");
  EXPECT_EQ(unit::textColour(c.Text17), unit::black);
  QTest::keyClick(selector, Qt::Key_Home);
  EXPECT_EQ(selector->value(), 0);
  EXPECT_EQ(c.Text17->text(), "16");

  // Through every setting and back, by the arrows.
  const auto [upper, lower] = arrowsOf(selector);
  std::set<int> visited;
  // Home has just put the selector at 0, so three clicks up reach 3 and the fourth finds the end;
  // the way down mirrors this. The values after the clicks run 1, 2, 3, 3, 2, 1, 0, 0, which
  // covers the four settings.
  for (const QPoint& arrow : {upper, upper, upper, upper, lower, lower, lower, lower}) {
    QTest::mouseClick(selector, Qt::LeftButton, {}, arrow);
    visited.insert(selector->value());
    EXPECT_EQ(c.Text17->text().toStdString(), counts[static_cast<std::size_t>(selector->value())]);
  }
  EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3}));
}

// The selector shows setting 3 at its top, and its upper arrow raises the setting.
TEST_F(SettingsTest, TheUpperArrowRaisesTheSampleCount) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  const auto [upper, lower] = arrowsOf(c.VScroll1);
  Texts seen;
  // The read-out leaves setting 2, which is 64 samples. The first click up gives 128 and the
  // second changes nothing; four clicks down pass 64 and 32 and stop at 16.
  for (const QPoint& arrow : {upper, upper, lower, lower, lower, lower}) {
    QTest::mouseClick(c.VScroll1, Qt::LeftButton, {}, arrow);
    seen.push_back(c.Text17->text().toStdString());
  }
  EXPECT_EQ(seen, (Texts{"128", "128", "64", "32", "16", "16"}));
}

// ---- Position calibration ----

struct GearRatioCase {
  const char* name;
  char separator;
  const char* stepReply;
  double gearRatio;
  const char* suggestion;
  friend void PrintTo(const GearRatioCase& c, std::ostream* out) { *out << c.name; }
};

class GearRatioCalculationTest : public SettingsTest, public ::testing::WithParamInterface<GearRatioCase> {};

// The focuser is taken to stand at 25 mm, which is 2500 hundredths, so the ratio is 2500 divided
// by the reported steps: 5000 steps give 0.5. Unlike the coefficient's suggestion, this result
// goes straight into the record, while the box keeps its old text.
TEST_P(GearRatioCalculationTest, TakesTheRatioFromTheStepsAt25Millimetres) {
  const GearRatioCase& t = GetParam();
  connectOn(t.separator);
  const unit::UnitControls& c = controls(0);
  // The calibration buttons are enabled for the custom row alone, and a disabled button would
  // ignore the click below.
  chooseModel(4);
  const QString boxText = c.Text9->text();
  reply(0, t.stepReply);
  QTest::mouseClick(c.Command19, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, t.gearRatio);
  EXPECT_EQ(c.Label7->text().toStdString(), t.suggestion);
  EXPECT_EQ(c.Text9->text(), boxText);  // the box keeps the old ratio's text
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// The label is shorter than the stored ratio: 2500 / 3000 is stored in full but shown as
// "0.83333", and 2500 / 9999999 as "0.00025". A negative step count is stored as a negative ratio,
// while the label shows it without the sign.
INSTANTIATE_TEST_SUITE_P(
    Steps, GearRatioCalculationTest,
    ::testing::Values(GearRatioCase{"ThreeThousand", ',', ":F80003000#", 2500.0 / 3000, "0,83333"},
                      GearRatioCase{"ThreeThousand", '.', ":F80003000#", 2500.0 / 3000, "0.83333"},
                      GearRatioCase{"FiveThousand", ',', ":F80005000#", 0.5, "0,5"},
                      GearRatioCase{"Many", '.', ":F89999999#", 2500.0 / 9999999, "0.00025"},
                      GearRatioCase{"One", '.', ":F80000001#", 2500, "2500"},  // no range check
                      GearRatioCase{"Three", ',', ":F80000003#", 2500.0 / 3, "833,333"},
                      GearRatioCase{"Negative", '.', ":F8-003000#", -2500.0 / 3000, "0.83333"}),
    [](const auto& info) { return std::string(info.param.name) + separatorName(info.param.separator); });

TEST_F(SettingsTest, CalculateWithNoStepsShowsTheMessageAndKeepsRatioAndSuggestion) {
  connectOn(',');
  const unit::UnitControls& c = controls(0);
  chooseModel(4);
  reply(0, ":F80005000#");
  QTest::mouseClick(c.Command19, Qt::LeftButton);
  ASSERT_EQ(c.Label7->text(), "0,5");
  // Zero steps would be a division by zero. The earlier ratio of 0.5 and its label have to stay,
  // so the steps must be examined before anything is written.
  reply(0, ":F80000000#");
  QTest::mouseClick(c.Command19, Qt::LeftButton);
  EXPECT_EQ(warningsShown(), Texts{gearRatioCalculation});
  EXPECT_EQ(unit(0).record.gearRatio, 0.5);
  EXPECT_EQ(c.Label7->text(), "0,5");
}

class GearRatioStartTest : public SettingsTest, public ::testing::WithParamInterface<char> {};

TEST_P(GearRatioStartTest, AsksForThe25MillimetreMarkThenClearsTheSuggestionWithAComma) {
  connectOn(GetParam());
  const unit::UnitControls& c = controls(0);
  chooseModel(4);
  reply(0, ":F80005000#");
  QTest::mouseClick(c.Command19, Qt::LeftButton);
  const QString suggestion = c.Label7->text();
  QString whileAsked;
  // The callback runs while the message is open, in the middle of the click below, and is the one
  // moment at which the label can be seen between the request and its clearing.
  platform.messageBoxes().setOnShow([&](const ShownBox&) { whileAsked = c.Label7->text(); });

  QTest::mouseClick(c.Command20, Qt::LeftButton);
  EXPECT_EQ(warningsShown(), Texts{driveTo25Millimetres});
  EXPECT_EQ(whileAsked, suggestion);  // cleared only once the box is closed
  // This placeholder has a comma on both systems, whereas the coefficient's has a point on both;
  // neither follows the separator.
  EXPECT_EQ(c.Label7->text(), "-,----");
  // Start clears the label alone. The ratio calculated before stays in force until another
  // calculation or the ratio box replaces it.
  EXPECT_EQ(unit(0).record.gearRatio, 0.5);
  EXPECT_TRUE(framesSent(0).empty());
}

INSTANTIATE_TEST_SUITE_P(Systems, GearRatioStartTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return separatorName(info.param); });

struct MaxTripCase {
  const char* name;
  char separator;
  const char* typed;
  const char* boxAfter;
  // Needed beside the box text because "005" is both the reset value and the proper form of an
  // accepted 5: "4" and "5" end in the same text and differ in the message.
  bool message;
  friend void PrintTo(const MaxTripCase& c, std::ostream* out) { *out << c.name; }
};

class MaxTripBoxTest : public SettingsTest, public ::testing::WithParamInterface<MaxTripCase> {};

TEST_P(MaxTripBoxTest, KeepsWholeMillimetresFrom5To999WhenLeft) {
  const MaxTripCase& t = GetParam();
  connectOn(t.separator);
  PanelTextBox* box = controls(0).Text10;
  typeInto(box, QString::fromUtf8(t.typed));
  EXPECT_EQ(unit::textColour(box), unit::black);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  clickElsewhere();
  EXPECT_EQ(box->text().toStdString(), t.boxAfter);
  EXPECT_EQ(warningsShown(), t.message ? Texts{maxTripRange} : Texts{});
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.2094);
}

// The range is checked before the decimals are dropped. 999.01 is refused although its whole part
// is 999, and 4.99 is refused too, while 5,9 passes and becomes "005". On a point system "999,001"
// is read as a decimal a little above 999, not as a number with a thousands separator.
INSTANTIATE_TEST_SUITE_P(
    Entries, MaxTripBoxTest,
    ::testing::Values(
        MaxTripCase{"Four", '.', "4", "005", true}, MaxTripCase{"Thousand", ',', "1000", "005", true},
        MaxTripCase{"JustAboveTop", '.', "999.01", "005", true},
        MaxTripCase{"JustAboveTop", ',', "999,5", "005", true},
        MaxTripCase{"JustAboveTopOtherSeparator", '.', "999,001", "005", true},
        MaxTripCase{"JustBelowBottom", '.', "4.99", "005", true},
        MaxTripCase{"Negative", '.', "-80", "005", true}, MaxTripCase{"MinusZero", '.', "-0", "005", true},
        MaxTripCase{"Five", '.', "5", "005", false}, MaxTripCase{"FiveAndABit", ',', "5,9", "005", false},
        MaxTripCase{"Decimals", '.', "80.7", "080", false},
        MaxTripCase{"Decimals", ',', "80,7", "080", false}, MaxTripCase{"Top", '.', "999", "999", false},
        MaxTripCase{"TopWithZeros", ',', "999,000", "999", false},
        MaxTripCase{"TwoDigits", '.', "12", "012", false},
        MaxTripCase{"FortyDigits", '.', "0000000000000000000000000000000000000080", "080", false}),
    [](const auto& info) { return std::string(info.param.name) + separatorName(info.param.separator); });

class GearRatioBoxTest : public SettingsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(GearRatioBoxTest, IsNormalisedAndCheckedWhenLeft) {
  const BoxCase& t = GetParam();
  connectOn(t.separator);
  PanelTextBox* box = controls(0).Text9;
  typeInto(box, QString::fromUtf8(t.typed));
  EXPECT_EQ(unit::textColour(box), unit::black);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  clickElsewhere();
  EXPECT_EQ(box->text().toStdString(), t.boxAfter);
  // A refused entry puts a tenth into the box but leaves 0.2094 in the record, so box and record
  // differ until the box is left again with a value that passes.
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, t.accepted ? t.value : 0.2094);
  EXPECT_EQ(warningsShown(), t.accepted ? Texts{} : Texts{gearRatioRange});
}

// The top is 0.99999 and the check does not round: 0.999991 is refused although five decimals
// would bring it back to the top.
INSTANTIATE_TEST_SUITE_P(Entries, GearRatioBoxTest,
                         ::testing::Values(BoxCase{"CommaTyped", '.', "0,5", "0.5", true, 0.5},
                                           BoxCase{"PointTyped", ',', "0.5", "0,5", true, 0.5},
                                           BoxCase{"Zero", '.', "0", "0", true, 0},
                                           BoxCase{"MinusZero", ',', "-0", "0", true, 0},
                                           BoxCase{"Top", '.', "0.99999", "0.99999", true, 0.99999},
                                           BoxCase{"FortyCharacters", ',',
                                                   "0,12500000000000000000000000000000000000", "0,125", true,
                                                   0.125},
                                           BoxCase{"Small", '.', "0.12345", "0.12345", true, 0.12345},
                                           BoxCase{"One", '.', "1", "0.10000", false, 0},
                                           BoxCase{"One", ',', "1", "0,10000", false, 0},
                                           BoxCase{"AboveTop", '.', "0.999991", "0.10000", false, 0},
                                           BoxCase{"Negative", '.', "-0.2", "0.10000", false, 0},
                                           BoxCase{"Negative", ',', "-0,2", "0,10000", false, 0},
                                           BoxCase{"Word", '.', "ratio", "0.10000", false, 0},
                                           BoxCase{"Word", ',', "ratio", "0,10000", false, 0}),
                         boxCaseName);

// Record and box can hold different ratios after a calculation, and conversions use the record.
// Leaving the box, even with its text untouched, stores the box's value again and so undoes the
// calculation.
TEST_F(SettingsTest, ACalculatedRatioConvertsMillimetreTargetsUntilTheBoxIsLeftAgain) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  chooseModel(4);  // a travel of 300 mm
  reply(0, ":F80005000#");
  QTest::mouseClick(c.Command19, Qt::LeftButton);
  ASSERT_EQ(c.Text9->text(), "0.20940");
  typeInto(c.Text15, "10");
  QTest::mouseClick(c.Command13, Qt::LeftButton);  // "GoTo Absolute [mm]"
  EXPECT_EQ(frameTexts(0), Texts{":F90002000#"});  // 10 / 0.5 * 100
  // Forgets the first target's frame, so that the last comparison sees the second alone.
  port(0).clearWrites();

  QTest::mouseClick(c.Text9, Qt::LeftButton);  // the box's own value takes over when it is left
  clickElsewhere();
  EXPECT_EQ(c.Text9->text(), "0.2094");
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.2094);
  QTest::mouseClick(c.Command13, Qt::LeftButton);
  EXPECT_EQ(frameTexts(0), Texts{":F90004776#"});  // 10 / 0.2094 * 100 = 4775.5
}

// ---- Input no number box takes ----

enum class NumberBox { Coefficient, MaxTrip, GearRatio };

// The names become the first part of the test names below, so they have to stay free of spaces and
// signs. The return after the switch covers a value outside the enumerators.
const char* nameOf(NumberBox which) {
  switch (which) {
    case NumberBox::Coefficient:
      return "Coefficient";
    case NumberBox::MaxTrip:
      return "MaxTrip";
    case NumberBox::GearRatio:
      return "GearRatio";
  }
  return "?";
}

void PrintTo(NumberBox which, std::ostream* out) {
  *out << nameOf(which);
}

// The text is a QString and not a literal because some entries are built at run time, such as the
// 10,000 nines.
struct BadEntry {
  const char* name;
  QString text;
  friend void PrintTo(const BadEntry& c, std::ostream* out) { *out << c.name; }
};

class BadInputTest : public SettingsTest,
                     public ::testing::WithParamInterface<std::tuple<NumberBox, BadEntry, char>> {};

// One body serves three boxes, so the box, its reset text and its message are picked together by
// the same parameter. A new kind of box has to be added to the three choices alike, as the last
// branch catches whatever is not named.
TEST_P(BadInputTest, ResetsTheBoxShowsTheRangeMessageAndKeepsTheValue) {
  const auto& [which, entry, separator] = GetParam();
  const bool comma = separator == ',';
  connectOn(separator);
  const unit::UnitControls& c = controls(0);
  unit(0).record.tCoefficient = 0.321;
  PanelTextBox* const box = which == NumberBox::Coefficient ? c.Text3
                            : which == NumberBox::MaxTrip   ? c.Text10
                                                            : c.Text9;
  const std::string resetText = which == NumberBox::Coefficient ? (comma ? "0,100" : "0.100")
                                : which == NumberBox::MaxTrip   ? "005"
                                                                : (comma ? "0,10000" : "0.10000");
  const char* const message = which == NumberBox::Coefficient ? coefficientRange
                              : which == NumberBox::MaxTrip   ? maxTripRange
                                                              : gearRatioRange;
  typeInto(box, entry.text);
  clickElsewhere();
  EXPECT_EQ(box->text().toStdString(), resetText);
  EXPECT_EQ(warningsShown(), Texts{message});
  // Both values are checked whichever box was used, so an entry refused in one box may not disturb
  // the value belonging to another.
  EXPECT_EQ(unit(0).record.tCoefficient, 0.321);
  EXPECT_DOUBLE_EQ(unit(0).record.gearRatio, 0.2094);
}

// Three boxes, thirteen entries and two separators make 78 tests. "1e999" has the form of a number
// but is too large for a double, and "nan" and "inf" are words that common number parsers accept.
// The full-width five is a digit in Unicode, yet no box takes it.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadInputTest,
    ::testing::Combine(::testing::Values(NumberBox::Coefficient, NumberBox::MaxTrip, NumberBox::GearRatio),
                       ::testing::Values(BadEntry{"Empty", ""}, BadEntry{"Spaces", "   "},
                                         BadEntry{"SpaceInside", "0 5"}, BadEntry{"Overflow", "1e999"},
                                         BadEntry{"NotANumber", "nan"}, BadEntry{"Infinity", "inf"},
                                         BadEntry{"FortyDigits", QString(40, QLatin1Char('9'))},
                                         BadEntry{"LoneComma", ","}, BadEntry{"LonePoint", "."},
                                         BadEntry{"TwoSeparators", "0.1,2"},
                                         BadEntry{"Fraction", QString::fromUtf8("½")},
                                         BadEntry{"FullWidthDigit", QString::fromUtf8("５")},
                                         BadEntry{"TenThousandDigits", QString(10000, QLatin1Char('9'))}),
                       ::testing::Values('.', ',')),
    [](const auto& info) {
      // At least one part has to be a std::string, since two plain character pointers cannot be
      // added.
      return nameOf(std::get<0>(info.param)) + std::string(std::get<1>(info.param).name) +
             separatorName(std::get<2>(info.param));
    });

// ---- Leaving a box ----

enum class Way { ClickOnABox, ClickOnAButton, TabKey, BacktabKey, FocusByCode };

void PrintTo(Way way, std::ostream* out) {
  switch (way) {
    case Way::ClickOnABox:
      *out << "a click on another box";
      return;
    case Way::ClickOnAButton:
      *out << "a click on a button";
      return;
    case Way::TabKey:
      *out << "the Tab key";
      return;
    case Way::BacktabKey:
      *out << "Shift+Tab";
      return;
    case Way::FocusByCode:
      *out << "the focus set by the program";
      return;
  }
}

class LeavingTest : public SettingsTest, public ::testing::WithParamInterface<Way> {};

// "1" is outside the range, so the reset text and the message together prove that the check ran,
// and that it ran once. The ways differ in how the focus moves: by mouse, by either tab direction
// or by the program.
TEST_P(LeavingTest, EveryMoveOfTheFocusToAnotherControlLeavesTheBox) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  typeInto(c.Text3, "1");
  switch (GetParam()) {
    case Way::ClickOnABox:
      QTest::mouseClick(c.Text8, Qt::LeftButton);
      break;
    case Way::ClickOnAButton:
      QTest::mouseClick(c.Command67, Qt::LeftButton);
      break;  // "position"
    case Way::TabKey:
      QTest::keyClick(c.Text3, Qt::Key_Tab);
      break;
    case Way::BacktabKey:
      QTest::keyClick(c.Text3, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case Way::FocusByCode:
      c.Text12->setFocus(Qt::TabFocusReason);
      break;
  }
  // A control that refuses the focus would leave it in the box, and the test would then say
  // nothing about leaving.
  ASSERT_FALSE(c.Text3->hasFocus());
  EXPECT_EQ(c.Text3->text(), "0.100");
  EXPECT_EQ(warningsShown(), Texts{coefficientRange});
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest,
                         ::testing::Values(Way::ClickOnABox, Way::ClickOnAButton, Way::TabKey,
                                           Way::BacktabKey, Way::FocusByCode));

TEST_F(SettingsTest, AnotherWindowTakingTheFocusDoesNotLeaveTheBox) {
  connectOn('.');
  PanelTextBox* box = controls(0).Text3;
  typeInto(box, "1");
  {
    // A widget without a parent is a window of its own. The inner scope destroys it before the
    // main window is activated again.
    QWidget other;  // a message box or the About window
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The box has lost the keyboard focus here, so losing the focus cannot by itself be the
    // trigger. The check has to tell a change of window from a move to another control.
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(box->text(), "1");
    EXPECT_TRUE(platform.messageBoxes().shown().empty());
  }
  driver->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(driver.get()));
  // Qt remembers a window's focus widget and restores it on activation. The Tab key after this is
  // the first real leaving, so the single warning at the end belongs to it.
  ASSERT_TRUE(box->hasFocus());  // back where it was
  EXPECT_EQ(box->text(), "1");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->text(), "0.100");
  EXPECT_EQ(warningsShown(), Texts{coefficientRange});
}

// Escape in the menu hands the keyboard to the menu bar, which does not count as leaving the box.
TEST_F(SettingsTest, OpeningAndClosingTheMenuDoesNotLeaveTheBox) {
  connectOn('.');
  PanelTextBox* box = controls(0).Text3;
  typeInto(box, "1");
  QMenuBar* menus = driver->menuBar();
  QMenu* file = driver->findChild<QMenu*>(QStringLiteral("File"));
  ASSERT_NE(file, nullptr);
  // The entry is clicked where the menu bar lays it out, because its entries are actions and not
  // widgets that could be clicked themselves.
  QTest::mouseClick(menus, Qt::LeftButton, {}, menus->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
  EXPECT_EQ(box->text(), "1");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  QTest::keyClick(file, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([file] { return !file->isVisible(); }));
  EXPECT_EQ(box->text(), "1");  // the menu bar still holds the keyboard, until a second Escape
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  // The first Escape closed the menu and the second gives the keyboard back to the box. Neither
  // step may run the check: the "1" has to be there still, with no message shown, until Tab leaves
  // the box.
  QTest::keyClick(menus, Qt::Key_Escape);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(box->text(), "1");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->text(), "0.100");
}

TEST_F(SettingsTest, ARangeMessageDoesNotLeaveTheBoxTheUserMovedTo) {
  connectOn('.');
  const unit::UnitControls& c = controls(0);
  // A real message box is a window of its own: while it is open the main window is inactive.
  platform.messageBoxes().setOnShow([this](const ShownBox&) {
    // This runs inside the click on the ratio box, while the travel's message is being shown.
    // Activating a window and then the driver again takes the focus from the box just entered and
    // returns it, which must not count as leaving that box.
    QWidget box;
    box.show();
    box.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    driver->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(driver.get()));
  });
  typeInto(c.Text10, "4");
  QTest::mouseClick(c.Text9, Qt::LeftButton);
  EXPECT_EQ(c.Text10->text(), "005");
  EXPECT_TRUE(c.Text9->hasFocus());
  // The missing rewrite is the evidence: a check of this box would have turned "0.20940" into
  // "0.2094", as the Tab key does further down.
  EXPECT_EQ(c.Text9->text(), "0.20940");  // not left yet, so not rewritten
  EXPECT_EQ(warningsShown(), Texts{maxTripRange});

  QTest::keyClick(c.Text9, Qt::Key_Tab);
  EXPECT_EQ(c.Text9->text(), "0.2094");
  EXPECT_EQ(warningsShown().size(), 1U);
}

// ---- Motion profile and description ----

TEST_F(SettingsTest, SliderToolTipsReadTheMaximumLessTheValue) {
  connectOn('.');
  unit::PanelSlider* slew = controls(0).Slider1;
  unit::PanelSlider* ramp = controls(0).Slider2;
  const auto press = [](QWidget* slider, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(slider, key);
  };
  std::vector<std::pair<int, std::string>> seen;
  // Takes value and tool tip at the same moment, so that one comparison at the end covers the
  // whole sequence and a failure prints it in full.
  const auto look = [&seen](const QSlider* slider) {
    seen.emplace_back(slider->value(), slider->toolTip().toStdString());
  };
  // The slider stands at its minimum of 350, and 30 steps of 5 bring it to 500, where the tool tip
  // reads 1000 - 500. The later rows follow the same rule: at 350 it reads 650, and the ramp at
  // 1505 reads 3000 - 1505 = 1495.
  press(slew, Qt::Key_PageUp, 30);  // steps of 5
  look(slew);
  press(slew, Qt::Key_Right);  // a step of 1
  look(slew);
  press(slew, Qt::Key_End);
  look(slew);
  press(slew, Qt::Key_Home);
  look(slew);
  press(ramp, Qt::Key_End);
  look(ramp);
  press(ramp, Qt::Key_Home);
  look(ramp);
  press(ramp, Qt::Key_PageUp);
  look(ramp);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{500, "500"},
                                                            {501, "499"},
                                                            {1000, "0"},
                                                            {350, "650"},
                                                            {3000, "0"},
                                                            {1500, "1500"},
                                                            {1505, "1495"}}));
  EXPECT_TRUE(framesSent(0).empty());
}

TEST_F(SettingsTest, TheMouseOverASliderAndOnTheRampSliderRefreshesTheToolTip) {
  connectOn('.');
  unit::PanelSlider* slew = controls(0).Slider1;
  unit::PanelSlider* ramp = controls(0).Slider2;
  // The values are set before the handles are located, since a handle moves with its value and the
  // mouse would otherwise land beside it.
  slew->setValue(600);
  ramp->setValue(2000);
  const QPoint slewHandle = partOf(slew, QStyle::CC_Slider, QStyle::SC_SliderHandle).center();
  const QPoint rampHandle = partOf(ramp, QStyle::CC_Slider, QStyle::SC_SliderHandle).center();

  // Setting the value may already have refreshed the tool tip, so a wrong text is planted before
  // each mouse event and has to be replaced by that event itself.
  slew->setToolTip("stale");
  QTest::mouseMove(slew, slewHandle);
  EXPECT_EQ(slew->toolTip(), "400");
  ramp->setToolTip("stale");
  QTest::mouseMove(ramp, rampHandle);
  EXPECT_EQ(ramp->toolTip(), "1000");
  ramp->setToolTip("stale");
  // The press is aimed at the handle's centre because one on the groove would move the slider, and
  // the refresh could then come from the new value.
  QTest::mousePress(ramp, Qt::LeftButton, {}, rampHandle);
  EXPECT_EQ(ramp->toolTip(), "1000");
  ramp->setToolTip("stale");
  QTest::mouseRelease(ramp, Qt::LeftButton, {}, rampHandle);  // completes a click
  EXPECT_EQ(ramp->toolTip(), "1000");
  // On the handle nothing moved: the readings came from the mouse, not from a change of value.
  EXPECT_EQ(slew->value(), 600);
  EXPECT_EQ(ramp->value(), 2000);
}

TEST_F(SettingsTest, ASliderMovePushesTheNextPollBackAndRestartsNoReadout) {
  connectOn('.');
  platform.advanceTo(10100ms);  // polls at 6100 (step count), 8100 (position), 10100 (temperature)
  ASSERT_EQ(framesSent(0).back().at, 10100ms);
  port(0).clearWrites();
  platform.advanceTo(12000ms);
  // The next poll was due at 12100 ms. Moving the slider at 12000 ms starts the wait of two
  // seconds afresh, so the poll comes at 14000 ms and the one after it at 16000 ms.
  QTest::keyClick(controls(0).Slider2, Qt::Key_Right);
  platform.advanceTo(16100ms);
  // The polls keep their turn, step count after temperature and then position. A read-out started
  // anew would show its own requests among these frames.
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{14000ms, ":F8ASKS0#"}, {16000ms, ":F6ASKP0#"}}));
}

struct DescriptionCase {
  const char* name;
  QString typed;
  QString held;
  friend void PrintTo(const DescriptionCase& c, std::ostream* out) { *out << c.name; }
};

class DescriptionTest : public SettingsTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, NamesTheUnitsTabAndIsHeldAtFifteenCharactersWhenLeft) {
  const DescriptionCase& t = GetParam();
  connectOn('.', 1);
  PanelTextBox* box = controls(1).Text16;
  QTabBar* tabs = program().shared.tabStrip;
  typeInto(box, t.typed);
  // The tab follows the text as typed, at full length even for 10,000 characters; the cut to
  // fifteen comes when the box is left and then reaches both.
  EXPECT_EQ(tabs->tabText(1), t.typed);  // renamed with each change
  EXPECT_EQ(unit::textColour(box), unit::black);
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_FALSE(box->hasFocus());
  EXPECT_EQ(box->text(), t.held);
  EXPECT_EQ(tabs->tabText(1), t.held);
  // The test works on unit 1, so a handler that renamed the first tab would be caught here. The
  // empty frame list shows that editing a description sends nothing.
  EXPECT_EQ(tabs->tabText(0), "Focuser Unit 1");
  EXPECT_TRUE(framesSent(1).empty());
}

// Short texts are filled with spaces to fifteen and long ones cut, even in the middle of a word.
// The count is in characters and not UTF-8 bytes: "Fokus Süd" has nine and gets six spaces,
// although it takes ten bytes. An empty text becomes fifteen spaces.
INSTANTIATE_TEST_SUITE_P(Texts, DescriptionTest,
                         ::testing::Values(DescriptionCase{"Short", "Guide scope", "Guide scope    "},
                                           DescriptionCase{"Fifteen", "Refractor 80 mm", "Refractor 80 mm"},
                                           DescriptionCase{"Twenty", "Refractor 80mm f/7.5",
                                                           "Refractor 80mm "},
                                           DescriptionCase{"Empty", "", QString(15, QLatin1Char(' '))},
                                           DescriptionCase{"NonAscii", QString::fromUtf8("Fokus Süd"),
                                                           QString::fromUtf8("Fokus Süd      ")},
                                           DescriptionCase{"TenThousand", QString(10000, QLatin1Char('x')),
                                                           QString(15, QLatin1Char('x'))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ADescriptionReplyForAnotherUnitRenamesOnlyItsOwnTab) {
  connectOn('.', 0);
  clickConnect(1, QStringLiteral("Port (COM6)"));  // shows unit 1's tab
  reply(1, completeReadoutReplies());              // which takes its controller's description
  QTabBar* tabs = program().shared.tabStrip;
  // Unit 1 has to be the one shown when unit 0's reply arrives, or a handler that renamed the
  // current tab would pass unnoticed.
  ASSERT_EQ(tabs->currentIndex(), 1);
  ASSERT_EQ(tabs->tabText(1), "Guide scope    ");
  reply(0, ":FMRefractor 80mm #");
  EXPECT_EQ(tabs->tabText(0), "Refractor 80mm ");
  EXPECT_EQ(tabs->tabText(1), "Guide scope    ");
  // A reply for a hidden unit may rename its tab but not bring it to the front, and the
  // description box of the unit on show keeps its text.
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(controls(1).Text16->text(), "Guide scope    ");
}

}  // namespace
}  // namespace merovan::testing
