// Pointing in steps and in millimetres on the real window: box rewrites, frames, limit messages, triggers.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

// These go straight into the gear ratio of the record, where a value can be unusable without any
// text having been parsed.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Expected from the step commands when the trip box holds no usable number. The millimetre
// commands answer the same situation with their ordinary range message, which quotes the box.
const std::string maxTripMissing =
    "The target cannot be checked: the maximum trip [mm] is not a number. Type it in millimetres first.";
// Expected from both kinds of command when the ratio is unusable. The millimetre commands also
// show it when the converted steps need more digits than the frame's field has.
const std::string gearRatioMissing =
    "The target cannot be checked: the gear ratio is not usable. Connect again or type the gear ratio first.";

// Commands are given once the read-out is over; the poll cycle then asks for the step count at 12100 ms.
constexpr std::chrono::milliseconds commandAt = 10200ms;
// What must be seen after a refusal: the poll comes at the time it was due anyway, because a
// refused command leaves the timer alone.
const std::vector<TimedFrame> pollOnItsSchedule{{12100ms, ":F8ASKS0#"}};
// The text is the same as that of the scheduled poll, so the time alone shows the re-arming: 12200
// ms after an accepted command against 12100 ms after a refused one.
constexpr const char* pollAfterRearm = ":F8ASKS0#";  // 2000 ms after the command

// The six pointing commands. The helpers below map a value to its button, value box and sign box,
// so one test body can run for different commands.
enum class Command { SyncSteps, GotoSteps, GotoIncrementSteps, SyncMm, GotoMm, GotoIncrementMm };

// The names also become parts of test names, so they have to stay plain letters and digits. The
// switch has no default, which lets a compiler warn when a new command is not handled here.
const char* nameOf(Command command) {
  switch (command) {
    case Command::SyncSteps:
      return "SyncSteps";
    case Command::GotoSteps:
      return "GotoSteps";
    case Command::GotoIncrementSteps:
      return "GotoIncrementSteps";
    case Command::SyncMm:
      return "SyncMm";
    case Command::GotoMm:
      return "GotoMm";
    case Command::GotoIncrementMm:
      return "GotoIncrementMm";
  }
  return "?";
}

// It has to stand in the namespace of Command for GoogleTest to find it. Without it, failures
// would show the enum's number or bytes.
void PrintTo(Command command, std::ostream* out) {
  *out << nameOf(command);
}

// Decides which rules a test expects. Step commands reset to plain zeros and name the limit in
// steps; the millimetre commands reset to "000,00" and name the trip in millimetres.
bool inSteps(Command command) {
  return command == Command::SyncSteps || command == Command::GotoSteps ||
         command == Command::GotoIncrementSteps;
}

// Every box of the pointing frame, so that a test can see which of them a command touched.
const std::vector<const char*> pointingBoxes{"Text5",  "Text6",  "Text7",  "Text8",
                                             "Text12", "Text13", "Text14", "Text15"};

// Gives the pointing commands on the real window and reads back what they left in boxes, colours,
// messages and port. A test calls connectOn first, since the boxes, the unit's record and the port
// are used by the other helpers. It then sets limits and entry, gives the command, and looks at
// the results.
class PointingTest : public DriverTest {
 protected:
  void SetUp() override {}  // each test starts the window on its own system

  /// Unit 0 connected on a system with `separator`, the clock at `at` (by default with the read-out
  /// over), nothing sent so far remembered.
  void connectOn(char separator, std::chrono::milliseconds at = commandAt) {
    // The separator has to be in place before the window starts and the read-out fills the boxes:
    // on a comma system the trip then arrives as "29,99".
    platform.setDecimalSeparator(separator);
    startDriver();
    connectFully(0);
    platform.advanceTo(at);
    // The requests sent while connecting are dropped, so the frame lists in the tests begin with
    // the command. pressAndRelease also relies on an empty list.
    port(0).clearWrites();
  }

  /// The maximum trip box and the gear ratio the commands are checked against.
  void setLimits(const char* maxTrip, double gearRatio) {
    // The trip is given as box text and the ratio as a number in the record, because that is where
    // the commands take them from. Text that is no number can therefore be tried for the trip.
    controls(0).Text10->setText(QString::fromUtf8(maxTrip));
    unit(0).record.gearRatio = gearRatio;
  }

  // The cast gives null for a name that is not a panel text box. The two helpers below use the
  // result unchecked, so they must be given names of existing boxes.
  unit::PanelTextBox* box(const char* name) {
    return qobject_cast<unit::PanelTextBox*>(control(0, QString::fromLatin1(name)));
  }
  std::string boxText(const char* name) { return box(name)->text().toStdString(); }
  // Entries such as "\xc3\xa9" are UTF-8 bytes. Read as Latin-1 they would become two characters
  // instead of the one that is meant.
  void setBox(const char* name, const char* text) { box(name)->setText(QString::fromUtf8(text)); }

  // The box a command takes its target from. The same box receives the rewritten entry or, after a
  // refusal, the reset text.
  const char* valueBoxOf(Command command) {
    switch (command) {
      case Command::SyncSteps:
        return "Text8";
      case Command::GotoSteps:
        return "Text5";
      case Command::GotoIncrementSteps:
        return "Text6";
      case Command::SyncMm:
        return "Text12";
      case Command::GotoMm:
        return "Text15";
      case Command::GotoIncrementMm:
        return "Text14";
    }
    return nullptr;
  }
  // Null means that the command has no direction. Callers use this to tell the incremental
  // commands from the absolute ones, so a null result must be tested before it is used as a name.
  const char* signBoxOf(Command command) {
    if (command == Command::GotoIncrementSteps) return "Text7";
    if (command == Command::GotoIncrementMm) return "Text13";
    return nullptr;
  }
  // The button numbers do not follow the order of the enum. A button paired with the wrong command
  // would show up as a wrong frame or as a change in another command's box.
  unit::PanelButton* buttonOf(Command command) {
    const unit::UnitControls& c = controls(0);
    switch (command) {
      case Command::SyncSteps:
        return c.Command4;
      case Command::GotoSteps:
        return c.Command1;
      case Command::GotoIncrementSteps:
        return c.Command2;
      case Command::SyncMm:
        return c.Command11;
      case Command::GotoMm:
        return c.Command13;
      case Command::GotoIncrementMm:
        return c.Command12;
    }
    return nullptr;
  }

  /// A mouse button goes down on `button` and comes up at `releaseAt` (window coordinates; the button's
  /// centre when not given), through the window as a real pointer's events come.
  void pressAndRelease(QWidget* button, Qt::MouseButton mouseButton,
                       std::optional<QPoint> releaseAt = std::nullopt) {
    // The events go to the window and not to the button, so Qt itself finds the widget under the
    // pointer and keeps sending to it until the release, even when the pointer has moved away.
    QWindow* window = driver->windowHandle();
    // The centre goes through global coordinates, because the button may sit inside nested
    // containers while the mouse events are given in window coordinates.
    const QPoint centre = window->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    // Guards against a covered or hidden button, where the press would reach another widget. A
    // failing ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(driver->childAt(centre), button) << "the button is not under the pointer";
    QTest::mousePress(window, mouseButton, {}, centre);
    // Nothing may have been sent between press and release. The check sees the whole list of
    // writes, so a caller has to clear earlier frames before pressing again.
    ASSERT_TRUE(port(0).writes().empty()) << "sent on the press already";
    QTest::mouseRelease(window, mouseButton, {}, releaseAt.value_or(centre));
  }

  /// The user's way of giving the command: a left click, or for the go-to step commands a left button
  /// going down and up on them.
  void give(Command command) {
    // These two commands act on the release of the button itself, so they are given as separate
    // press and release events. As this path asserts an empty write list, giving one of them again
    // after a frame has gone out needs clearWrites first.
    if (command == Command::GotoSteps || command == Command::GotoIncrementSteps) {
      pressAndRelease(buttonOf(command), Qt::LeftButton);
    } else {
      QTest::mouseClick(buttonOf(command), Qt::LeftButton);
    }
  }

  // Gives the two read-outs a known colour, so that a test can see an accepted command turn them
  // black and a refused one leave them as they were.
  void setReadoutsWhite() {
    unit::setTextColour(controls(0).Text1, unit::white);
    unit::setTextColour(controls(0).Text4, unit::white);
  }

  /// The one box shown since the window started, with the program's title, icon and button.
  void expectOneMessage(const std::string& text, std::chrono::milliseconds at = commandAt) {
    // The list is checked for exactly one box before its front is used. The time is compared too,
    // so a message shown later than the command would fail; callers with the clock elsewhere must
    // pass their own time.
    const std::vector<ShownBox> shown = platform.messageBoxes().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(),
              (ShownBox{text, "Merovan", platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, at}));
  }
};

// One command with the limits it is checked against, and what it leaves. A null maximum trip or gear
// ratio keeps what the controller's read-out gave (max trip 29.99 mm, gear ratio 0.2094).
struct PointingCase {
  // The name becomes the suffix of the test name, so it needs letters and digits only and must be
  // unique within its table.
  const char* name;
  Command command;
  char separator;
  // This is text and not a number, because the millimetre refusal quotes the box as typed: "5.0"
  // stays "5.0" in the message.
  const char* maxTrip;
  // An empty optional and 0 differ: the first keeps the ratio that was read out, the second sets
  // an unusable one.
  std::optional<double> gearRatio;
  const char* entry;
  const char* sign;  // incremental commands only
  // The rewritten entry if the command is accepted, such as "0000500" for "500", and the reset
  // text if it is refused.
  const char* boxAfter;
  const char* signAfter;  // incremental commands only
  const char* frame;      // nullptr: nothing is sent
  std::string message;    // empty: none is shown
  friend void PrintTo(const PointingCase& c, std::ostream* out) { *out << c.name; }
};

// PointingTest already brings in GoogleTest's Test class, so the parameter comes from
// WithParamInterface. TestWithParam would add a second Test base.
class PointingCaseTest : public PointingTest, public ::testing::WithParamInterface<PointingCase> {};

// Runs one table row from start to end: connect, set the limits, fill the boxes, give the command,
// compare what it left, then let the clock run on to see what happened to the poll timer.
TEST_P(PointingCaseTest, RewritesTheBoxThenSendsOneFrameAndRearmsOrResetsAndSaysWhy) {
  const PointingCase& c = GetParam();
  connectOn(c.separator);
  const char* readOutTrip = c.separator == ',' ? "29,99" : "29.99";
  // Cases with a null trip or ratio rest on these values, so the test stops here if the read-out
  // has left anything else.
  ASSERT_EQ(controls(0).Text10->text().toStdString(), readOutTrip);
  ASSERT_EQ(unit(0).record.gearRatio, 0.2094);
  // The pointer is tested and not the text, so an empty string would still be written into the
  // box.
  if (c.maxTrip) controls(0).Text10->setText(QString::fromUtf8(c.maxTrip));
  if (c.gearRatio) unit(0).record.gearRatio = *c.gearRatio;
  const QString maxTripBefore = controls(0).Text10->text();
  for (const char* name : pointingBoxes) setBox(name, name);  // each box its own name, to see it kept
  // The entry and the sign have to be set after the loop above, which would otherwise overwrite
  // them with the names of their boxes.
  setBox(valueBoxOf(c.command), c.entry);
  if (c.sign) setBox(signBoxOf(c.command), c.sign);
  setReadoutsWhite();
  // Taken after the boxes have been filled, so the later comparison shows the effect of the
  // command alone.
  const core::Flag paramsModifiedBefore = unit(0).record.paramsModified;

  give(c.command);

  EXPECT_EQ(boxText(valueBoxOf(c.command)), c.boxAfter);
  // Null where the command has no sign box. The step increment resets its sign to "+" on a
  // refusal, while the millimetre increment leaves the sign as it was.
  if (c.signAfter) {
    EXPECT_EQ(boxText(signBoxOf(c.command)), c.signAfter);
  }
  for (const char* name : pointingBoxes) {
    // The names are compared as strings, since comparing two char pointers would compare
    // addresses. The sign box is tested for null first, because a std::string must not be built
    // from a null pointer.
    const bool own = name == std::string(valueBoxOf(c.command)) ||
                     (signBoxOf(c.command) && name == std::string(signBoxOf(c.command)));
    if (!own) {
      EXPECT_EQ(boxText(name), name) << "a box of another command changed";
    }
  }
  // The trip is read for the check but not rewritten, unlike the value box.
  EXPECT_EQ(controls(0).Text10->text(), maxTripBefore);
  EXPECT_EQ(unit(0).record.jogActive, core::Flag::False);
  EXPECT_EQ(unit(0).record.paramsModified, paramsModifiedBefore);

  // Black goes with a sent frame, white with a refusal. The colour expected here therefore follows
  // from the frame column and needs no column of its own.
  const QColor readouts = c.frame ? unit::black : unit::white;
  EXPECT_EQ(unit::textColour(controls(0).Text1), readouts);
  EXPECT_EQ(unit::textColour(controls(0).Text4), readouts);
  if (c.message.empty()) {
    EXPECT_TRUE(platform.messageBoxes().shown().empty());
  } else {
    expectOneMessage(c.message);
  }

  // Late enough for the poll at either time, 12100 ms if untouched or 12200 ms if re-armed, so a
  // poll at the wrong time appears in the list as well.
  platform.advanceTo(12300ms);
  if (c.frame) {
    EXPECT_EQ(framesSent(0),
              (std::vector<TimedFrame>{{commandAt, c.frame}, {commandAt + 2000ms, pollAfterRearm}}));
  } else {
    EXPECT_EQ(framesSent(0), pollOnItsSchedule);
  }
}

// The number is passed as text because it is not always written in plain digits: a huge limit is
// shown as "9.99E+304".
std::string limitOf(const char* steps) {
  return std::string("Please select number from 0 up to ") + steps;
}

// Takes the text of the trip box and not a number, so "005" and "29,99" keep their leading zeros
// and separator in the message.
std::string tripOf(const char* maxTrip) {
  return std::string("Please select number from 0 up to ") + maxTrip + " mm";
}

// The two tables share some names, such as GearRatioZero. That works because the prefixes Steps
// and Millimetres keep the full test names apart.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// name, command, system, max trip, gear ratio, entry, sign, box after, sign after, frame, message.
INSTANTIATE_TEST_SUITE_P(
    Steps, PointingCaseTest,
    ::testing::Values(
        PointingCase{"GotoFiveHundred", Command::GotoSteps, '.', "005", 0.9, "500", nullptr, "0000500",
                     nullptr, ":F90000500#", ""},
        PointingCase{"GotoMinusFiveHundred", Command::GotoSteps, ',', "005", 0.9, "-500", nullptr, "0000500",
                     nullptr, ":F90000500#", ""},
        PointingCase{"SyncFiveHundred", Command::SyncSteps, '.', "005", 0.9, "500", nullptr, "0000500",
                     nullptr, ":FB0000500#", ""},
        PointingCase{"SyncMinusZero", Command::SyncSteps, '.', "005", 0.9, "-0", nullptr, "0000000", nullptr,
                     ":FB0000000#", ""},
        // Eight digits keep their last seven; 2345678 is within L = 5000000 while 12345678 is not.
        PointingCase{"GotoEightDigits", Command::GotoSteps, '.', "005", 0.0001, "12345678", nullptr,
                     "2345678", nullptr, ":F92345678#", ""},
        PointingCase{"IncrementSevenDigits", Command::GotoIncrementSteps, '.', "005", 0.0001, "1234567", "+",
                     "234567", "+", ":FA2234567#", ""},
        // L = 555.55...: whole steps up to 555, and the message rounds L.
        PointingCase{"Goto555", Command::GotoSteps, '.', "005", 0.9, "555", nullptr, "0000555", nullptr,
                     ":F90000555#", ""},
        PointingCase{"Goto556", Command::GotoSteps, '.', "005", 0.9, "556", nullptr, "0000000", nullptr,
                     nullptr, limitOf("556")},
        PointingCase{"Sync556Comma", Command::SyncSteps, ',', "005", 0.9, "556", nullptr, "0000000", nullptr,
                     nullptr, limitOf("556")},
        PointingCase{"Increment556", Command::GotoIncrementSteps, '.', "005", 0.9, "556", "-", "000000", "+",
                     nullptr, limitOf("556")},
        // L of exactly 2.5 is shown as 2, 187.5 as 188, 62.5 as 62.
        PointingCase{"LimitTwoAndAHalf", Command::GotoSteps, '.', "0.05", 2, "3", nullptr, "0000000", nullptr,
                     nullptr, limitOf("2")},
        PointingCase{"BelowTwoAndAHalf", Command::GotoSteps, '.', "0.05", 2, "2", nullptr, "0000002", nullptr,
                     ":F90000002#", ""},
        PointingCase{"LimitHalfRoundsUpToEven", Command::SyncSteps, ',', "0,03", 0.016, "188", nullptr,
                     "0000000", nullptr, nullptr, limitOf("188")},
        PointingCase{"LimitHalfRoundsDownToEven", Command::GotoIncrementSteps, '.', "0.01", 0.016, "63", "+",
                     "000000", "+", nullptr, limitOf("62")},
        // A target equal to L is accepted.
        PointingCase{"GotoEqualToLimit", Command::GotoSteps, '.', "005", 0.5, "1000", nullptr, "0001000",
                     nullptr, ":F90001000#", ""},
        PointingCase{"SyncEqualToLimit", Command::SyncSteps, ',', "005", 0.5, "1000", nullptr, "0001000",
                     nullptr, ":FB0001000#", ""},
        PointingCase{"IncrementEqualToLimit", Command::GotoIncrementSteps, '.', "005", 0.5, "1000", "-",
                     "001000", "-", ":FA1001000#", ""},
        PointingCase{"GotoOneAboveLimit", Command::GotoSteps, '.', "005", 0.5, "1001", nullptr, "0000000",
                     nullptr, nullptr, limitOf("1000")},
        // L is divided first: 0.5 / 0.00001 x 100 is just below 5000000, 0.78 / 0.00001 x 100 exactly
        // 7800000 (multiplying first would turn both round).
        PointingCase{"DividedFirstJustBelow", Command::GotoSteps, '.', "0.5", 0.00001, "5000000", nullptr,
                     "0000000", nullptr, nullptr, limitOf("5000000")},
        PointingCase{"DividedFirstExact", Command::GotoSteps, '.', "0.78", 0.00001, "7800000", nullptr,
                     "7800000", nullptr, ":F97800000#", ""},
        // A max trip of "000": only 0.
        PointingCase{"ZeroTripTakesZero", Command::GotoSteps, '.', "000", 0.9, "0", nullptr, "0000000",
                     nullptr, ":F90000000#", ""},
        PointingCase{"ZeroTripRefusesOne", Command::SyncSteps, '.', "000", 0.9, "1", nullptr, "0000000",
                     nullptr, nullptr, limitOf("0")},
        PointingCase{"ZeroTripIncrement", Command::GotoIncrementSteps, ',', "000", 0.9, "0", "-", "000000",
                     "-", ":FA1000000#", ""},
        // A huge L is not refused.
        PointingCase{"HugeLimit", Command::GotoSteps, '.', "999", 1e-300, "9999999", nullptr, "9999999",
                     nullptr, ":F99999999#", ""},
        // Numbers too long to be written in digits never reach a frame, however large L is.
        PointingCase{"FortyDigitsHugeLimit", Command::GotoSteps, '.', "999", 1e-300,
                     "1000000000000000000000000000000000000000", nullptr, "0000000", nullptr, nullptr,
                     limitOf("9.99E+304")},
        PointingCase{"SixteenDigitsHugeLimit", Command::GotoIncrementSteps, '.', "999", 1e-300,
                     "1234567890123456", "+", "000000", "+", nullptr, limitOf("9.99E+304")},
        // The limits as the controller's read-out left them: L = 29.99 / 0.2094 x 100 = 14321.87.
        PointingCase{"ReadOutLimitTakes", Command::GotoSteps, '.', nullptr, std::nullopt, "14321", nullptr,
                     "0014321", nullptr, ":F90014321#", ""},
        PointingCase{"ReadOutLimitRefuses", Command::SyncSteps, ',', nullptr, std::nullopt, "14322", nullptr,
                     "0000000", nullptr, nullptr, limitOf("14322")},
        PointingCase{"SyncLetters", Command::SyncSteps, '.', "005", 0.9, "abc", nullptr, "0000000", nullptr,
                     nullptr, limitOf("556")},
        // Twelve and a half is refused, written with either separator on either system.
        PointingCase{"FractionPoint", Command::GotoSteps, '.', "005", 0.9, "12.5", nullptr, "0000000",
                     nullptr, nullptr, limitOf("556")},
        PointingCase{"FractionComma", Command::SyncSteps, ',', "005", 0.9, "12,5", nullptr, "0000000",
                     nullptr, nullptr, limitOf("556")},
        PointingCase{"FractionOtherSeparator", Command::GotoSteps, '.', "005", 0.9, "12,5", nullptr,
                     "0000000", nullptr, nullptr, limitOf("556")},
        PointingCase{"FractionIncrement", Command::GotoIncrementSteps, ',', "005", 0.9, "12,5", "-", "000000",
                     "+", nullptr, limitOf("556")},
        // The direction: "+" gives 2, "-" gives 1, anything else refuses even a value within the limit.
        PointingCase{"IncrementPlus", Command::GotoIncrementSteps, '.', "005", 0.9, "100", "+", "000100", "+",
                     ":FA2000100#", ""},
        PointingCase{"IncrementMinus", Command::GotoIncrementSteps, '.', "005", 0.9, "-100", "-", "000100",
                     "-", ":FA1000100#", ""},
        PointingCase{"SignX", Command::GotoIncrementSteps, '.', "005", 0.9, "100", "x", "000000", "+",
                     nullptr, limitOf("556")},
        PointingCase{"SignEmpty", Command::GotoIncrementSteps, '.', "005", 0.9, "100", "", "000000", "+",
                     nullptr, limitOf("556")},
        PointingCase{"SignSpace", Command::GotoIncrementSteps, ',', "005", 0.9, "100", " ", "000000", "+",
                     nullptr, limitOf("556")},
        PointingCase{"SignPlusSpace", Command::GotoIncrementSteps, '.', "005", 0.9, "100", "+ ", "000000",
                     "+", nullptr, limitOf("556")},
        PointingCase{"SignDoubleMinus", Command::GotoIncrementSteps, '.', "005", 0.9, "100", "--", "000000",
                     "+", nullptr, limitOf("556")},
        // Where L cannot be had, nothing goes out and the message says what is missing.
        PointingCase{"GearRatioZero", Command::GotoSteps, '.', "005", 0, "1", nullptr, "0000000", nullptr,
                     nullptr, gearRatioMissing},
        PointingCase{"MaxTripLetters", Command::GotoIncrementSteps, '.', "abc", 0.9, "1", "-", "000000", "+",
                     nullptr, maxTripMissing}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Millimetres, PointingCaseTest,
    ::testing::Values(
        PointingCase{"CommaSystemGoto", Command::GotoMm, ',', "005", 0.9, "1,8", nullptr, "001,80", nullptr,
                     ":F90000200#", ""},
        PointingCase{"CommaSystemPointEntry", Command::GotoMm, ',', "005", 0.9, "1.8", nullptr, "001,80",
                     nullptr, ":F90000200#", ""},
        PointingCase{"PointSystemCommaEntry", Command::GotoMm, '.', "005", 0.9, "1,8", nullptr, "001.80",
                     nullptr, ":F90000200#", ""},
        PointingCase{"SyncCommaEntry", Command::SyncMm, '.', "005", 0.9, "1,8", nullptr, "001.80", nullptr,
                     ":FB0000200#", ""},
        PointingCase{"IncrementCommaEntry", Command::GotoIncrementMm, ',', "005", 0.9, "1,8", "+", "001,80",
                     "+", ":FA2000200#", ""},
        // The sign is dropped: 3 / 0.9 x 100 = 333.3 steps, rounded.
        PointingCase{"MinusThree", Command::GotoMm, ',', "005", 0.9, "-3", nullptr, "003,00", nullptr,
                     ":F90000333#", ""},
        PointingCase{"SyncMinusThree", Command::SyncMm, '.', "005", 0.9, "-3", nullptr, "003.00", nullptr,
                     ":FB0000333#", ""},
        PointingCase{"IncrementMinusThreePlusSign", Command::GotoIncrementMm, '.', "005", 0.9, "-3", "+",
                     "003.00", "+", ":FA2000333#", ""},
        // The leading digit is lost: 234 mm, within a trip of 999 mm that 1234 would exceed.
        PointingCase{"LeadingDigitLost", Command::GotoMm, ',', "999", 0.9, "1234", nullptr, "234,00", nullptr,
                     ":F90026000#", ""},
        PointingCase{"ThreeDecimalsComma", Command::GotoMm, ',', "005", 0.9, "1,234", nullptr, "000,00",
                     nullptr, nullptr, tripOf("005")},
        PointingCase{"ThreeDecimalsPoint", Command::SyncMm, '.', "005", 0.9, "1.234", nullptr, "000,00",
                     nullptr, nullptr, tripOf("005")},
        // Equal to the trip is accepted; one hundredth more is not. 5 / 0.9 x 100 = 555.6 steps.
        PointingCase{"EqualToTrip", Command::GotoMm, '.', "005", 0.9, "5", nullptr, "005.00", nullptr,
                     ":F90000556#", ""},
        PointingCase{"HundredthAboveTrip", Command::GotoMm, '.', "005", 0.9, "5.01", nullptr, "000,00",
                     nullptr, nullptr, tripOf("005")},
        PointingCase{"SyncHundredthAboveTripComma", Command::SyncMm, ',', "005", 0.9, "5,01", nullptr,
                     "000,00", nullptr, nullptr, tripOf("005")},
        PointingCase{"IncrementHundredthAboveTrip", Command::GotoIncrementMm, '.', "005", 0.9, "5.01", "-",
                     "000,00", "-", nullptr, tripOf("005")},
        PointingCase{"ReadOutTripTakes", Command::GotoMm, '.', nullptr, std::nullopt, "29.99", nullptr,
                     "029.99", nullptr, ":F90014322#", ""},
        PointingCase{"ReadOutTripTakesComma", Command::GotoIncrementMm, ',', nullptr, std::nullopt, "29,99",
                     "-", "029,99", "-", ":FA1014322#", ""},
        // 0.01 / 0.016 x 100 = 62.5 steps: the half goes to the even step.
        PointingCase{"HalfStepToEven", Command::SyncMm, '.', "005", 0.016, "0.01", nullptr, "000.01", nullptr,
                     ":FB0000062#", ""},
        PointingCase{"ReadOutTripRefuses", Command::SyncMm, ',', nullptr, std::nullopt, "30", nullptr,
                     "000,00", nullptr, nullptr, tripOf("29,99")},
        // The trip box's text goes into the message as it stands.
        PointingCase{"TripTextAsTyped", Command::GotoMm, '.', "5.0", 0.9, "6", nullptr, "000,00", nullptr,
                     nullptr, tripOf("5.0")},
        // A box left "000,00" by a rejection reads as 0 on a point system too.
        PointingCase{"RejectedTextReadAgain", Command::GotoMm, '.', "005", 0.9, "000,00", nullptr, "000.00",
                     nullptr, ":F90000000#", ""},
        PointingCase{"MinusZero", Command::GotoIncrementMm, '.', "000", 0.9, "-0", "+", "000.00", "+",
                     ":FA2000000#", ""},
        // Any sign but "+" goes the negative way.
        PointingCase{"SignMinus", Command::GotoIncrementMm, '.', "005", 0.9, "1.8", "-", "001.80", "-",
                     ":FA1000200#", ""},
        PointingCase{"SignX", Command::GotoIncrementMm, '.', "005", 0.9, "1.8", "x", "001.80", "x",
                     ":FA1000200#", ""},
        PointingCase{"SignEmpty", Command::GotoIncrementMm, ',', "005", 0.9, "1,8", "", "001,80", "",
                     ":FA1000200#", ""},
        PointingCase{"SignPlusSpace", Command::GotoIncrementMm, '.', "005", 0.9, "1.8", "+ ", "001.80", "+ ",
                     ":FA1000200#", ""},
        // Steps that need more digits than the field holds are refused as an unusable gear ratio.
        PointingCase{"SevenDigitsAbsolute", Command::GotoMm, '.', "999", 0.001, "99.99", nullptr, "099.99",
                     nullptr, ":F99999000#", ""},
        PointingCase{"EightDigitsAbsolute", Command::SyncMm, '.', "999.99", 0.001, "999.99", nullptr,
                     "000,00", nullptr, nullptr, gearRatioMissing},
        PointingCase{"SixDigitsIncrement", Command::GotoIncrementMm, '.', "999", 0.001, "9.99", "+", "009.99",
                     "+", ":FA2999000#", ""},
        PointingCase{"SevenDigitsIncrement", Command::GotoIncrementMm, ',', "999", 0.001, "10", "-", "000,00",
                     "-", nullptr, gearRatioMissing},
        PointingCase{"GearRatioZero", Command::GotoMm, ',', "005", 0, "1", nullptr, "000,00", nullptr,
                     nullptr, gearRatioMissing}),
    caseName);

// Inputs that are no target, each given to one command on one system.
struct FaultyInputParam {
  // The separator is a parameter of its own because it decides how an entry is read, and the
  // refusals have to come out the same on both systems.
  Command command;
  char separator;
  friend void PrintTo(const FaultyInputParam& c, std::ostream* out) {
    *out << nameOf(c.command) << " on a '" << c.separator << "' system";
  }
};

// Starts from limits that allow an entry of 1: a trip of 5 mm, or 555.55 steps at a ratio of 0.9.
// Each test then spoils one input, so the refusal can be put down to that input. Many refusals
// follow one another on the same window.
class FaultyInputTest : public PointingTest, public ::testing::WithParamInterface<FaultyInputParam> {
 protected:
  void SetUp() override {
    connectOn(GetParam().separator);
    setLimits("005", 0.9);
    // "-" is a valid direction for both incremental commands and differs from the reset value "+",
    // so a reset of the sign becomes visible.
    if (sign()) setBox(sign(), "-");
  }
  Command command() const { return GetParam().command; }
  const char* value() { return valueBoxOf(command()); }
  const char* sign() { return signBoxOf(command()); }
  // The zeros match the width of the field: six for the step increment, seven for the absolute
  // step commands. The millimetre text has a comma whatever the separator of the system.
  const char* resetText() {
    return command() == Command::GotoIncrementSteps ? "000000" : inSteps(command()) ? "0000000" : "000,00";
  }

  /// Gives the command once and expects the reset boxes, `message` and no frame.
  void expectRefused(const std::string& message) {
    // expectOneMessage wants exactly one box in the list, so those of earlier rounds are removed
    // first.
    platform.messageBoxes().clearShown();
    give(command());
    EXPECT_EQ(boxText(value()), resetText());
    // The step command resets its sign; the millimetre command only reads it.
    if (sign()) {
      EXPECT_EQ(boxText(sign()), command() == Command::GotoIncrementSteps ? "+" : "-");
    }
    // The time is read from the clock because the command has just been given and the clock has
    // not moved since.
    expectOneMessage(message, platform.clock().now());
    EXPECT_TRUE(port(0).writes().empty());
    // Puts back the "-" that a step increment has just reset. Otherwise the next round would begin
    // with "+" and could not show a reset.
    if (sign()) setBox(sign(), "-");
  }

  /// Nothing was re-armed by any of the refusals.
  void expectPollOnItsSchedule() {
    // Called once, after the loop, since it moves the clock. A re-arming by any of the refusals
    // would shift the poll away from 12100 ms.
    platform.advanceTo(12300ms);
    EXPECT_EQ(framesSent(0), pollOnItsSchedule);
  }
};

// The entries fail for different reasons. "1e999" is too large for a double, and "nan" and "inf"
// are words that some number parsers accept. The forty digits are a finite number but far above
// the limit, and " 1" and "1 " show that spaces are not trimmed away.
const std::vector<const char*> faultyEntries{"",
                                             "   ",
                                             "1e999",
                                             "nan",
                                             "inf",
                                             "1000000000000000000000000000000000000000",  // 40 digits
                                             ",",
                                             ".",
                                             " 1",
                                             "1 ",
                                             "\xef\xbc\x95\xef\xbc\x90\xef\xbc\x90",  // "５００"
                                             "\xc3\xa9",                              // "é"
                                             "abc"};

TEST_P(FaultyInputTest, AnEntryThatIsNoTargetResetsTheBoxAndShowsTheLimit) {
  // The step message shows 555.55 rounded to 556, and the millimetre message repeats the "005" of
  // the trip box.
  const std::string message = inSteps(command()) ? "Please select number from 0 up to 556"
                                                 : "Please select number from 0 up to 005 mm";
  for (const char* entry : faultyEntries) {
    SCOPED_TRACE(std::string("entry \"") + entry + "\"");
    setBox(value(), entry);
    expectRefused(message);
  }
  expectPollOnItsSchedule();
}

// The entry of 1 would be accepted with a usable trip, so the trip alone causes the refusal.
// Negative trips count as no number here, down to "-0.01".
TEST_P(FaultyInputTest, AMaxTripThatIsNoNumberSendsNothing) {
  for (const char* maxTrip : {"", "   ", "abc", "1e999", "nan", "inf", "-5", "-0.01", "\xc3\xa9"}) {
    SCOPED_TRACE(std::string("max trip \"") + maxTrip + "\"");
    controls(0).Text10->setText(QString::fromUtf8(maxTrip));
    // The round before has reset the box to zeros, so the entry is typed again for each trip.
    setBox(value(), "1");
    // The millimetre commands show the box's text, whatever it holds.
    expectRefused(inSteps(command()) ? maxTripMissing
                                     : std::string("Please select number from 0 up to ") + maxTrip + " mm");
    // A faulty trip stays in its box as typed. The command neither rewrites nor resets it.
    EXPECT_EQ(controls(0).Text10->text().toStdString(), maxTrip);
  }
  expectPollOnItsSchedule();
}

// -0.0 compares equal to 0.0 and is therefore not above zero either. Infinity is refused as well,
// although it is above zero. For the millimetre commands 1 mm lies within the trip, so it is the
// conversion to steps that fails.
TEST_P(FaultyInputTest, AGearRatioThatIsNotAboveZeroSendsNothing) {
  for (const double gearRatio : {0.0, -0.0, -0.2094, nan, inf, -inf}) {
    SCOPED_TRACE("gear ratio " + std::to_string(gearRatio));
    unit(0).record.gearRatio = gearRatio;
    setBox(value(), "1");
    expectRefused(gearRatioMissing);
  }
  expectPollOnItsSchedule();
}

// Six commands on two systems make twelve parameters, and with the three tests above thirty-six
// test runs.
INSTANTIATE_TEST_SUITE_P(
    EveryBoxBothSystems, FaultyInputTest,
    ::testing::Values(FaultyInputParam{Command::SyncSteps, '.'}, FaultyInputParam{Command::SyncSteps, ','},
                      FaultyInputParam{Command::GotoSteps, '.'}, FaultyInputParam{Command::GotoSteps, ','},
                      FaultyInputParam{Command::GotoIncrementSteps, '.'},
                      FaultyInputParam{Command::GotoIncrementSteps, ','},
                      FaultyInputParam{Command::SyncMm, '.'}, FaultyInputParam{Command::SyncMm, ','},
                      FaultyInputParam{Command::GotoMm, '.'}, FaultyInputParam{Command::GotoMm, ','},
                      FaultyInputParam{Command::GotoIncrementMm, '.'},
                      FaultyInputParam{Command::GotoIncrementMm, ','}),
    [](const auto& info) {
      // The separator is spelled out as a word because a test name cannot contain a comma or a
      // point.
      return std::string(nameOf(info.param.command)) + (info.param.separator == ',' ? "Comma" : "Point");
    });

// For tests in which the entry of 1 is acceptable. The sign boxes are not filled here, so the
// incremental frames below, with their direction digit 2, rely on the "+" that the boxes hold from
// the start.
class CommandTest : public PointingTest, public ::testing::WithParamInterface<Command> {
 protected:
  void SetUp() override {
    connectOn('.');
    setLimits("005", 0.9);
  }
  Command command() const { return GetParam(); }
  /// The frame for an entry of 1 (1 step, or 1 mm = 111 steps).
  std::string frameForOne() const {
    // At a ratio of 0.9, 1 mm is 1 / 0.9 x 100 = 111.1 steps, rounded to 111. The step commands
    // send the 1 as it is. Absolute frames have seven digits, incremental ones the direction 2 and
    // six digits.
    switch (command()) {
      case Command::SyncSteps:
        return ":FB0000001#";
      case Command::GotoSteps:
        return ":F90000001#";
      case Command::GotoIncrementSteps:
        return ":FA2000001#";
      case Command::SyncMm:
        return ":FB0000111#";
      case Command::GotoMm:
        return ":F90000111#";
      case Command::GotoIncrementMm:
        return ":FA2000111#";
    }
    return {};
  }
};

// A command discards what has been received of a reply so far. The rest that arrives afterwards
// must neither be joined to the lost part nor upset the reading of the next full reply.
TEST_P(CommandTest, AReplyHalfAssembledIsLostAndTheNextOneIsReadAsUsual) {
  const QString positionBefore = controls(0).Text1->text();
  reply(0, ":F6012");
  setBox(valueBoxOf(command()), "1");
  give(command());
  ASSERT_EQ(frameTexts(0), std::vector<std::string>{frameForOne()});

  reply(0, "34#");  // would complete ":F601234#" had the command not taken the buffer
  // The position text is unchanged and the read-out is still black from the command, so the stray
  // rest was not taken for a position.
  EXPECT_EQ(controls(0).Text1->text(), positionBefore);
  EXPECT_EQ(unit::textColour(controls(0).Text1), unit::black);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  // A complete reply is read again: "00500" is 500 hundredths, shown as "005.00 mm" and stored as
  // 5.0. White shows that the read-out holds a received value again.
  reply(0, ":F600500#");
  EXPECT_EQ(controls(0).Text1->text(), "005.00 mm");
  EXPECT_EQ(unit::textColour(controls(0).Text1), unit::white);
  EXPECT_EQ(unit(0).record.positionMm, 5.0);
}

// The entry and the limits are fine, yet a write that the port does not take ends like a refused
// entry: the box is reset and the ordinary range message appears.
TEST_P(CommandTest, APortThatWentAwayTakesNoFrameAndTheCommandIsRefused) {
  port(0).portGone();
  setBox(valueBoxOf(command()), "1");
  give(command());
  EXPECT_TRUE(port(0).writes().empty());
  // The refused write shows that the command got as far as building the right frame, so the
  // refusal came from the port and not from the check of the entry.
  ASSERT_EQ(port(0).refusedWrites().size(), 1u);
  EXPECT_EQ(port(0).refusedWrites().front().bytes, frameForOne());
  EXPECT_EQ(boxText(valueBoxOf(command())), command() == Command::GotoIncrementSteps ? "000000"
                                            : inSteps(command())                     ? "0000000"
                                                                                     : "000,00");
  expectOneMessage(inSteps(command()) ? "Please select number from 0 up to 556"
                                      : "Please select number from 0 up to 005 mm");
}

// These tests run for the six commands alike, since the buffer and the port are treated the same
// way whatever the unit of the entry.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandTest,
                         ::testing::Values(Command::SyncSteps, Command::GotoSteps,
                                           Command::GotoIncrementSteps, Command::SyncMm, Command::GotoMm,
                                           Command::GotoIncrementMm),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Connected, with the read-out's requests still going out every 500 ms (the next one at 1600 ms).
class DuringReadoutTest : public CommandTest {
 protected:
  // Replaces the SetUp of CommandTest without calling it, because that one would run the clock to
  // 10200 ms, past the read-out that is to be interrupted.
  void SetUp() override {
    connectOn('.', 1300ms);
    setLimits("005", 0.9);
  }
};

// The command at 1300 ms moves the next read-out request from 1600 ms to 1800 ms, and the others
// follow at steps of 500 ms. The poll is due at 1300 + 2000 = 3300 ms, together with a read-out
// request, and so goes out at 3350 ms.
TEST_P(DuringReadoutTest, ACommandPushesBothTimersBack) {
  setBox(valueBoxOf(command()), "1");
  give(command());
  // Just past the poll at 3350 ms and before the next read-out request, which would be due at 3800
  // ms.
  platform.advanceTo(3400ms);
  // The read-out timer ticks 500 ms after the command, the polling timer 2000 ms after it, and where both
  // fall due together the read-out request and its 50 ms pause come first.
  const std::vector<TimedFrame> expected{{1300ms, frameForOne()}, {1800ms, ":FMDESCR#"},
                                         {2300ms, ":FLSPCOM#"},   {2800ms, ":FGSPMAX#"},
                                         {3300ms, ":F7ASKC0#"},   {3350ms, ":F6ASKP0#"}};
  EXPECT_EQ(framesSent(0), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, DuringReadoutTest,
                         ::testing::Values(Command::SyncSteps, Command::GotoSteps,
                                           Command::GotoIncrementSteps, Command::SyncMm, Command::GotoMm,
                                           Command::GotoIncrementMm),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// 6 mm exceeds the trip of 5 mm, so the first press leaves "000,00". The second press reads that
// as zero and is accepted: it rewrites the box with a point and sends a go-to with target 0. The
// single frame in the list therefore comes from the second press.
TEST_F(PointingTest, ARejectedMillimetreBoxOnAPointSystemIsReadAgainOnTheNextPress) {
  connectOn('.');
  setLimits("005", 0.9);
  setBox("Text15", "6");
  give(Command::GotoMm);
  ASSERT_EQ(boxText("Text15"), "000,00");
  give(Command::GotoMm);
  EXPECT_EQ(boxText("Text15"), "000.00");
  EXPECT_EQ(frameTexts(0), std::vector<std::string>{":F90000000#"});
}

// The go-to step commands follow the mouse: any of its buttons, released wherever the pointer is.
class GotoReleaseTest : public PointingTest, public ::testing::WithParamInterface<Command> {};

// Three mouse buttons and three places of release make nine rounds on one window. An ordinary
// click handler would pass with the left button released on the button, but not in the other
// rounds.
TEST_P(GotoReleaseTest, RunsOnTheReleaseOfAnyMouseButtonWhereverItComesUp) {
  connectOn('.');
  setLimits("005", 0.9);
  const std::string frame = GetParam() == Command::GotoSteps ? ":F90000001#" : ":FA2000001#";
  QWidget* button = buttonOf(GetParam());
  // A point 40 pixels to the right of the button, in the window's coordinates as pressAndRelease
  // expects them. The assertion below makes sure that the button is not found there, or the round
  // would prove nothing.
  const QPoint beside = button->mapTo(driver.get(), QPoint(button->width() + 40, button->height() / 2));
  ASSERT_NE(driver->childAt(beside), button);
  // No point means the centre of the button. The last one has negative coordinates and so lies
  // outside the window.
  const std::vector<std::optional<QPoint>> releasePlaces{std::nullopt, beside, QPoint(-200, -200)};
  for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
    for (const std::optional<QPoint>& releaseAt : releasePlaces) {
      SCOPED_TRACE("mouse button " + std::to_string(mouseButton) + ", released " +
                   (releaseAt ? std::to_string(releaseAt->x()) + "," + std::to_string(releaseAt->y())
                              : std::string("on the button")));
      // The frame of the round before must go, because pressAndRelease stops if anything is in the
      // list at the press.
      port(0).clearWrites();
      // The round before has left the rewritten text in the box. Typing "1" again lets the check
      // below see a fresh rewrite.
      setBox(valueBoxOf(GetParam()), "1");
      pressAndRelease(button, mouseButton, releaseAt);
      EXPECT_EQ(frameTexts(0), std::vector<std::string>{frame});
      EXPECT_EQ(boxText(valueBoxOf(GetParam())), GetParam() == Command::GotoSteps ? "0000001" : "000001");
    }
  }
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// Qt's buttons normally turn the space bar into a click. These two commands follow the mouse
// release instead, so connecting them to the click signal would make this test fail.
TEST_P(GotoReleaseTest, TheSpaceBarDoesNothing) {
  connectOn('.');
  setLimits("005", 0.9);
  setBox(valueBoxOf(GetParam()), "1");
  QWidget* button = buttonOf(GetParam());
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_EQ(boxText(valueBoxOf(GetParam())), "1");  // not even rewritten
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// The two commands listed here are the ones that ClickTest leaves out. Together the two lists
// cover the six commands.
INSTANTIATE_TEST_SUITE_P(GotoStepCommands, GotoReleaseTest,
                         ::testing::Values(Command::GotoSteps, Command::GotoIncrementSteps),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// The sync step command and the millimetre commands take an ordinary click, by mouse or keyboard.
class ClickTest : public CommandTest {};

// Either way of clicking has to run the command once, so two equal frames are expected. A command
// that ran on both press and release would add more.
TEST_P(ClickTest, RunsOnALeftClickAndOnTheSpaceBar) {
  setBox(valueBoxOf(command()), "1");
  QTest::mouseClick(buttonOf(command()), Qt::LeftButton);
  // The first click has rewritten the box, so the entry is typed again and both ways start from
  // the same text.
  setBox(valueBoxOf(command()), "1");
  buttonOf(command())->setFocus();
  QTest::keyClick(buttonOf(command()), Qt::Key_Space);
  EXPECT_EQ(frameTexts(0), (std::vector<std::string>{frameForOne(), frameForOne()}));
}

// The counterpart of the go-to release test: what runs those commands must have no effect here.
// With a release beside the button, Qt drops the click.
TEST_P(ClickTest, OtherMouseButtonsAndAReleaseBesideTheButtonAreNoClick) {
  QWidget* button = buttonOf(command());
  const QPoint beside = button->mapTo(driver.get(), QPoint(button->width() + 40, button->height() / 2));
  setBox(valueBoxOf(command()), "1");
  // Three presses can follow one another without clearing the writes, because none of them is
  // expected to send. If one did, the check at the next press would catch it.
  pressAndRelease(button, Qt::RightButton);
  pressAndRelease(button, Qt::MiddleButton);
  pressAndRelease(button, Qt::LeftButton, beside);
  EXPECT_TRUE(port(0).writes().empty());
  // The box still holds the typed "1", so the command did not even start; a run would have
  // rewritten or reset it.
  EXPECT_EQ(boxText(valueBoxOf(command())), "1");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

INSTANTIATE_TEST_SUITE_P(ClickCommands, ClickTest,
                         ::testing::Values(Command::SyncSteps, Command::SyncMm, Command::GotoMm,
                                           Command::GotoIncrementMm),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace merovan::testing
