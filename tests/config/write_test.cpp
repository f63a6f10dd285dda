// WRITE: its confirmation, seven frames with pauses and progress, what stops it, the read-out after.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/virtual_clock.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using std::chrono::milliseconds;

// These texts are compared word for word with the boxes the window shows. The tests expect the
// confirmation with OK and Cancel, and the messages below with OK alone, after the confirmation
// has been accepted.
const std::string confirmation =
    "WARNING! Pressing OK, any existing data will be overwritten! Do you want to proceed?";
const std::string coefficientMessage = "Please select number from 0 up to 0.999";
const std::string gearRatioMessage = "Please select number from 0.00000 up to 0.99999";
// A write does not enforce this whole range: "003" and "1234" are both sent. The message is
// expected when no three-digit field can be made from the text, as with "x", an empty box or
// "1E+20".
const std::string maxTripMessage = "Please select number from 5 up to 999";
const std::string noModelMessage = "Please select the focuser model, then press 'WRITE' again";
// The position field holds seven digits. 100 mm at a ratio of 0.001 gives 100 * 100 / 0.001 =
// 10000000 steps, one digit too many, so this text is expected and no box is reset.
const std::string tooManyStepsMessage =
    "The maximum trip needs more than 9999999 steps at this gear ratio, so nothing was written. Check the "
    "gear ratio and the maximum trip";

// Every test presses WRITE here: the read-out after connecting has ended and the next poll is at 6100 ms.
constexpr milliseconds pressAt{5000};

/// What the panel shows when WRITE is pressed; left alone, the settings of the worked burst below.
struct Panel {
  // The row number goes into the first frame as one digit: row 1 gives ":F01...", row 4 gives
  // ":F04...". Row -1 is Qt's value for no selection, which stops the write.
  int modelRow = 1;
  // Text rather than a number, so that a case can type either decimal separator, an exponent, an
  // empty box or something that is no number.
  QString coefficient = "0.1";
  // Sent as the last digit of the first frame, 2 when on and 0 when off.
  bool compensation = false;
  QString gearRatio = "0.2094";
  QString maxTrip = "30";
  int slewRate = 350;
  int ramp = 1500;
  // Sent as the leading digit of the sixth frame, with 5000 following in the cases here: 2 gives
  // ":Fl25000#".
  int samples = 2;
  // Sent as exactly 15 characters. These 14 are followed by one padding space, which is why the
  // last worked frame has a space before its "#".
  QString description = "Focuser Unit 1";
};

// What the defaults of Panel must produce. Frame 1 joins row 1, coefficient 100 thousandths and
// compensation 0. Frame 2 is the ratio in hundred-thousandths. Frame 3 is the travel in steps,
// millimetres * 100 / ratio: 3000 / 0.2094 = 14326.6, sent as 0014327. Changing a default in Panel
// means changing this list too.
const std::vector<std::string> workedBurst{":F011000#", ":FD20940#", ":FC0014327#",        ":Fg00350#",
                                           ":Fh01500#", ":Fl25000#", ":FmFocuser Unit 1 #"};

/// The worked burst with some of its frames, numbered 1 to 7, replaced.
std::vector<std::string> burstWith(const std::map<int, std::string>& changed) {
  // Works on a copy, so the shared list stays as it is for the next case.
  std::vector<std::string> frames = workedBurst;
  // Frame numbers start at 1 and indexes at 0. A number outside 1 to 7 makes at() throw, so a
  // mistyped case fails instead of being ignored.
  for (const auto& [number, frame] : changed) frames.at(static_cast<std::size_t>(number - 1)) = frame;
  return frames;
}

// One step of the progress bar with its virtual time. The defaulted comparison lets whole lists be
// checked with EXPECT_EQ, and the stream operator below makes a mismatch readable.
struct ProgressChange {
  milliseconds at;
  int value;
  friend bool operator==(const ProgressChange&, const ProgressChange&) = default;
};
// GoogleTest finds this operator through the argument's namespace and uses it to print a failed
// comparison, for example "5000 ms 12".
std::ostream& operator<<(std::ostream& out, const ProgressChange& change) {
  return out << change.at.count() << " ms " << change.value;
}

/// The window's state at the moment a frame reaches the line.
struct AtWrite {
  // The frame is copied into a string because the responder is handed a view, which need not
  // outlive the call.
  std::string frame;
  // Read while the frame is being written, so it still shows the value set after the frame before:
  // 1 at the first frame, 12 at the second.
  int progress;
  // True when both the poll timer and the read-out timer are inactive, the state expected
  // throughout a burst so that no request gets between its frames.
  bool timersStopped;
  friend bool operator==(const AtWrite&, const AtWrite&) = default;
};
// Spells the flag out as "stopped" or "running", so that a failing list shows at which frame a
// timer was in the wrong state.
std::ostream& operator<<(std::ostream& out, const AtWrite& write) {
  return out << write.frame << " progress " << write.progress
             << (write.timersStopped ? " stopped" : " running");
}

using TextBox = unit::PanelTextBox* unit::UnitControls::*;

// The fixture drives one write from press to read-out. A test connects with connectQuietly, fills
// the boxes with showPanel, optionally installs a watcher, then calls pressWrite, which returns
// when the burst is over. Frames, boxes and times are then read back from the fake port and
// platform. Watchers have to be installed before the press, since the whole burst happens inside
// it.
class WriteTest : public DriverTest {
 protected:
  // Leaves the start to the test body, because the separator and, for the trace tests, the trace
  // request are set before startDriver runs.
  void SetUp() override {}  // each test starts the window on its own system

  /// Unit 0 connected on a system with this separator, the clock at `pressAt`, nothing sent remembered.
  void connectQuietly(char separator = '.') {
    // Set ahead of the start and the connection, so that the numbers painted by the read-out
    // already carry this separator: WriteKeptTravelTest finds "29,99" on a comma system.
    platform.setDecimalSeparator(separator);
    startDriver();
    connectFully(0);
    // Moves past the read-out that follows connecting but stops short of the poll at 6100 ms,
    // which would otherwise add a frame to the lists under test.
    platform.advanceTo(pressAt);
    // Drops the requests made while connecting, so index 0 of the frame lists is the first frame
    // of the write.
    port(0).clearWrites();
  }

  // Fills the boxes directly instead of typing into them, so the texts stay in the odd forms a
  // case asks for until the write itself rewrites them. An empty Panel{} gives the worked burst.
  void showPanel(const Panel& panel, core::UnitIndex index = 0) {
    const unit::UnitControls& c = controls(index);
    c.Combo1->setCurrentIndex(panel.modelRow);
    c.Text3->setText(panel.coefficient);
    c.Check3->setChecked(panel.compensation);
    c.Text9->setText(panel.gearRatio);
    c.Text10->setText(panel.maxTrip);
    c.Slider1->setValue(panel.slewRate);
    c.Slider2->setValue(panel.ramp);
    c.VScroll1->setValue(panel.samples);
    c.Text16->setText(panel.description);
  }

  // The write runs inside mousePress: when that call returns, the boxes have been answered and the
  // virtual clock stands at the end of the burst. The release therefore arrives after everything
  // has been sent.
  void pressWrite(Qt::MouseButton button = Qt::LeftButton, core::UnitIndex index = 0) {
    QTest::mousePress(controls(index).Command7, button);
    QTest::mouseRelease(controls(index).Command7, button);
  }

  /// From now on: each value the progress bar takes, with its time.
  void watchProgress() {
    // QProgressBar emits valueChanged only when the value differs from the current one. Setting 1
    // on a bar already at 1 leaves no entry, which the case with no frame through relies on.
    QObject::connect(controls(0).ProgressBar1, &QProgressBar::valueChanged, controls(0).ProgressBar1,
                     [this](int value) {
                       // The time comes from the virtual clock, so the entries are exact and can
                       // be compared without a tolerance.
                       progressChanges.push_back({platform.clock().now(), value});
                     });
  }

  /// From now on: the window's state at each frame written.
  void watchWrites() {
    // The fake port calls this for each frame written, which makes it a probe into the middle of
    // the burst. It keeps recording after the burst, so read-out requests and polls land in the
    // list as well.
    port(0).setResponder([this](std::string_view frame) -> std::optional<ScriptedReply> {
      atWrite.push_back({std::string(frame), controls(0).ProgressBar1->value(),
                         !unit(0).pollTimer->isActive() && !unit(0).readoutTimer->isActive()});
      // No reply is scripted, so the probe observes the frame without feeding anything back to the
      // window.
      return std::nullopt;
    });
  }

  // When the poll is next due on the virtual clock. Comparing it before and after a press shows
  // whether the poll's schedule was disturbed. The cast is to a reference, so a timer of another
  // kind throws std::bad_cast instead of yielding a null pointer.
  std::optional<milliseconds> nextPollAt() {
    return dynamic_cast<VirtualTimer&>(*unit(0).pollTimer).nextTickAt();
  }

  // The texts in the order shown. Comparing the whole list also proves that no further box
  // appeared.
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const ShownBox& box : platform.messageBoxes().shown()) texts.push_back(box.text);
    return texts;
  }

  // Filled by watchProgress and empty without it.
  std::vector<ProgressChange> progressChanges;
  // Filled by watchWrites and empty without it.
  std::vector<AtWrite> atWrite;
  // Counts writes for WritePortGoneTest, whose responder cannot keep the count itself.
  int framesWritten = 0;
};

// Follows the default panel through the whole cycle: confirmation, seven frames, the long pause,
// then the restarted read-out and polls. Both watchers are installed after showPanel and before
// the press.
TEST_F(WriteTest, SendsTheWorkedBurstWithItsPausesAndProgressThenReadsEverySettingAgain) {
  connectQuietly();
  showPanel({});
  watchProgress();
  watchWrites();
  pressWrite();

  // The press returns after six pauses of 100 ms and one of 2000 ms.
  EXPECT_EQ(platform.clock().now(), 7600ms);
  // The box carries the press time of 5000 ms, so it comes before the first frame and waiting for
  // its answer takes no virtual time. No answer is queued here, and the box counts as accepted.
  const std::vector<ShownBox> expectedBoxes{
      {confirmation, "Merovan", BoxIcon::Warning, BoxButtons::OkCancel, 5000ms}};
  EXPECT_EQ(platform.messageBoxes().shown(), expectedBoxes);
  // The mark that makes a later disconnect offer to save the settings.
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::True);
  // Once the burst is over, the record's rxBuffer is expected to hold the text of the last frame
  // sent.
  EXPECT_EQ(unit(0).record.rxBuffer, ":FmFocuser Unit 1 #");
  EXPECT_EQ(controls(0).ProgressBar1->value(), 1);

  // The read-out restarts when the burst ends, 7600 ms: its first request 500 ms later, the first poll
  // (the position) 2000 ms later, behind the 50 ms pause of the read-out request due at that instant.
  platform.advanceTo(11700ms);
  // After the burst, read-out requests run every 500 ms from 8100 ms and polls every 2000 ms from
  // 9600 ms. At 9600 and 11600 ms both fall due together: the read-out request goes first and the
  // poll follows 50 ms later. Stopping at 11700 ms takes in the second such pair.
  const std::vector<TimedFrame> expected{
      {5000ms, ":F011000#"},  {5100ms, ":FD20940#"},  {5200ms, ":FC0014327#"},         {5300ms, ":Fg00350#"},
      {5400ms, ":Fh01500#"},  {5500ms, ":Fl25000#"},  {5600ms, ":FmFocuser Unit 1 #"}, {8100ms, ":FHSPMIN#"},
      {8600ms, ":FNFIRMW#"},  {9100ms, ":FMDESCR#"},  {9600ms, ":FLSPCOM#"},           {9650ms, ":F6ASKP0#"},
      {10100ms, ":FGSPMAX#"}, {10600ms, ":F7ASKC0#"}, {11100ms, ":FEASKGR#"},          {11600ms, ":F8ASKS1#"},
      {11650ms, ":F5ASKT0#"}};
  EXPECT_EQ(framesSent(0), expected);

  // Each frame's value is set once the frame is on the line; the bar returns to 1 as the read-out starts.
  const std::vector<ProgressChange> progress{{5000ms, 12}, {5100ms, 24}, {5200ms, 36},  {5300ms, 60},
                                             {5400ms, 72}, {5500ms, 85}, {5600ms, 100}, {7600ms, 1}};
  EXPECT_EQ(progressChanges, progress);
  // Guards the iterator arithmetic below, since begin() + 8 on a shorter list would be undefined.
  // The list is longer than eight because requests after the burst are recorded too.
  ASSERT_GE(atWrite.size(), 8u);
  // The eighth entry marks the change of state: at the first read-out request the bar is back at 1
  // and the timers are no longer both stopped.
  const std::vector<AtWrite> burstAndFirstRequest{{":F011000#", 1, true},
                                                  {":FD20940#", 12, true},
                                                  {":FC0014327#", 24, true},
                                                  {":Fg00350#", 36, true},
                                                  {":Fh01500#", 60, true},
                                                  {":Fl25000#", 72, true},
                                                  {":FmFocuser Unit 1 #", 85, true},
                                                  {":FHSPMIN#", 1, false}};
  EXPECT_EQ(std::vector<AtWrite>(atWrite.begin(), atWrite.begin() + 8), burstAndFirstRequest);
}

// One system setting for the trace test, with the ratio as typed and the line it must leave in the
// log.
struct TraceCase {
  const char* name;
  char separator;
  QString gearRatio;
  // The expected line without its surrounding quotes and line end, which the test adds. Unlike the
  // frames, it carries no time.
  const char* gearRatioLine;
};

// GoogleTest calls this to show the parameter in its output. Without it the struct would be
// printed as raw bytes.
void PrintTo(const TraceCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteTraceTest : public WriteTest, public ::testing::WithParamInterface<TraceCase> {};

// Compares the log text added by one write, so the order of lines, the quoting and the line ends
// are all checked together.
TEST_P(WriteTraceTest, TracesEachFrameWithItsTimeAndTheGearRatioBeforeItsFrame) {
  // Requested before connectQuietly, which starts the driver.
  platform.setTraceRequested(true);
  connectQuietly(GetParam().separator);
  Panel panel;
  panel.gearRatio = GetParam().gearRatio;
  showPanel(panel);
  // The log already holds text from starting and connecting. Its length is remembered so that only
  // what the write adds is compared.
  const std::size_t before = platform.programFiles().readFile("LogFile.ini").value_or("").size();
  pressWrite();

  const std::string trace = platform.programFiles().readFile("LogFile.ini").value_or("");
  // If the log had shrunk, substr below would throw for a start beyond the end; this turns that
  // into an ordinary failure.
  ASSERT_GE(trace.size(), before);
  // Times are unpadded hours, minutes, seconds and milliseconds, so 5000 ms reads 0:0:5:0 and 5100
  // ms reads 0:0:5:100. The ratio line belongs between the first and second frames.
  const std::string expected = std::string("\":F011000#       2024/1/1 0:0:5:0\"\r\n\"") +
                               GetParam().gearRatioLine +
                               "\"\r\n"
                               "\":FD20940#       2024/1/1 0:0:5:100\"\r\n"
                               "\":FC0014327#       2024/1/1 0:0:5:200\"\r\n"
                               "\":Fg00350#       2024/1/1 0:0:5:300\"\r\n"
                               "\":Fh01500#       2024/1/1 0:0:5:400\"\r\n"
                               "\":Fl25000#       2024/1/1 0:0:5:500\"\r\n"
                               "\":FmFocuser Unit 1 #       2024/1/1 0:0:5:600\"\r\n";
  EXPECT_EQ(trace.substr(before), expected);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores. The same holds for the named cases further down.
INSTANTIATE_TEST_SUITE_P(
    Systems, WriteTraceTest,
    ::testing::Values(TraceCase{"Point", '.', "0.2094", "GearRatio: 0.2094"},
                      TraceCase{"Comma", ',', "0,2094", "GearRatio: 0,2094"},
                      // The ratio that goes out in place of a zero one is the one traced.
                      TraceCase{"ZeroRatio", '.', "0", "GearRatio: 0.2094"}),
    [](const auto& info) { return std::string(info.param.name); });

// The boxes hold forms a completed write would change: "0,1" would become "0.1", "30,5" would
// become "030" and "abc" would be padded. Finding them untouched shows that the check and the
// rewriting come after the answer.
TEST_F(WriteTest, CancelInTheConfirmationChangesNothing) {
  connectQuietly();
  Panel panel;
  panel.coefficient = "0,1";
  panel.gearRatio = ",2094";
  panel.maxTrip = "30,5";
  panel.description = "abc";
  showPanel(panel);
  const std::optional<milliseconds> pollBefore = nextPollAt();
  ASSERT_TRUE(pollBefore.has_value());
  // Queued before the press, because the box is shown and answered inside pressWrite.
  platform.messageBoxes().queueAnswer(BoxAnswer::Cancel);
  pressWrite();

  EXPECT_EQ(boxTexts(), std::vector<std::string>{confirmation});
  EXPECT_EQ(platform.clock().now(), pressAt);
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  // The poll keeps its old due time, so the timers were not stopped and started again on the way
  // to a cancelled write.
  EXPECT_EQ(nextPollAt(), pollBefore);
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
  EXPECT_EQ(controls(0).Text3->text().toStdString(), "0,1");
  EXPECT_EQ(controls(0).Text9->text().toStdString(), ",2094");
  EXPECT_EQ(controls(0).Text10->text().toStdString(), "30,5");
  EXPECT_EQ(controls(0).Text16->text().toStdString(), "abc");
  EXPECT_EQ(controls(0).ProgressBar1->value(), 1);
  EXPECT_EQ(unit(0).record.gearRatio, 0.2094);  // as the read-out left it
}

class WriteMouseButtonTest : public WriteTest, public ::testing::WithParamInterface<Qt::MouseButton> {};

// Splits press from release. The full burst has to be there after the press, and the release must
// add neither a frame nor a second confirmation.
TEST_P(WriteMouseButtonTest, ThePressOfAnyButtonWritesBeforeItIsReleased) {
  connectQuietly();
  showPanel({});
  QTest::mousePress(controls(0).Command7, GetParam());
  EXPECT_EQ(frameTexts(0), workedBurst);
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::True);

  QTest::mouseRelease(controls(0).Command7, GetParam());
  EXPECT_EQ(frameTexts(0), workedBurst);
  EXPECT_EQ(platform.messageBoxes().shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WriteMouseButtonTest,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton),
                         [](const auto& info) {
                           // Turns the button into a valid test name, as the enumeration value
                           // itself has none.
                           return info.param == Qt::LeftButton    ? std::string("Left")
                                  : info.param == Qt::RightButton ? std::string("Right")
                                                                  : std::string("Middle");
                         });

class WriteKeyTest : public WriteTest, public ::testing::WithParamInterface<Qt::Key> {};

// The panel is a writable one and the button has the focus, so a missing burst can be put down to
// the key alone.
TEST_P(WriteKeyTest, AKeyOnTheFocusedButtonDoesNotWrite) {
  connectQuietly();
  showPanel({});
  controls(0).Command7->setFocus();
  QTest::keyClick(controls(0).Command7, GetParam());
  // Gives anything delayed by the key a chance to run, while staying at 5100 ms, short of the poll
  // at 6100 ms that would put a frame on the port.
  platform.advance(100ms);

  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
}

INSTANTIATE_TEST_SUITE_P(Keys, WriteKeyTest, ::testing::Values(Qt::Key_Space, Qt::Key_Return),
                         [](const auto& info) {
                           return info.param == Qt::Key_Space ? std::string("Space") : std::string("Return");
                         });

// Changes the boxes from inside the port's responder, while a frame is on the line. That frame is
// already built, so the edit can show up in the next one at the earliest.
TEST_F(WriteTest, EachFrameIsBuiltFromThePanelJustBeforeItIsSent) {
  connectQuietly();
  showPanel({});
  // Edits that reach the panel while the burst runs are taken by the frames not yet built.
  port(0).setResponder([this](std::string_view frame) -> std::optional<ScriptedReply> {
    // Affects frames 2 and 3: the ratio goes as 90000, and the travel is worked out from both new
    // values as 9 * 100 / 0.9 = 1000 steps.
    if (frame == ":F011000#") {
      controls(0).Text9->setText("0.9");
      controls(0).Text10->setText("9");
    }
    // Waits for the changed travel frame, so the slider moves only if the earlier edit took
    // effect.
    if (frame == ":FC0001000#") controls(0).Slider1->setValue(1000);
    // The sixth frame is the last one before the description, so this is the latest moment at
    // which a new text can still be sent: "late" and eleven spaces.
    if (frame == ":Fl25000#") controls(0).Text16->setText("late");
    return std::nullopt;
  });
  pressWrite();
  EXPECT_EQ(frameTexts(0),
            burstWith({{2, ":FD90000#"}, {3, ":FC0001000#"}, {4, ":Fg01000#"}, {7, ":Fmlate           #"}}));
}

// A panel edited while the burst runs (the test's responder stands in for anything that changes it) is
// checked again before the next frame: a box that can no longer be written stops the rest with its own
// message, and the read-out shows what the controller took.
struct MidBurstStopCase {
  const char* name;
  const char* editedAfter;  // the frame on the line when the panel changes
  // A plain function pointer, which the lambdas in the cases convert to because they capture
  // nothing.
  void (*edit)(const unit::UnitControls& c);
  // Counts the frames that go out, including the one named in editedAfter. It also fixes the end
  // time, with a pause of 100 ms for each.
  std::size_t framesSent;
  std::string message;
  // Rewritten by the frames that went, or reset by the box's own check.
  const char* gearRatioAfter;
  const char* maxTripAfter;
};

void PrintTo(const MidBurstStopCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteMidBurstStopTest : public WriteTest, public ::testing::WithParamInterface<MidBurstStopCase> {};

// The check behind WriteStopsTest, met halfway. Here frames have already gone, so the settings
// count as modified and the read-out restarts, whereas a stop before the first frame leaves both
// alone.
TEST_P(WriteMidBurstStopTest, APanelThatCanNoLongerBeWrittenEndsTheBurstWithItsBoxsMessage) {
  const MidBurstStopCase& c = GetParam();
  connectQuietly();
  showPanel({});
  // The case is captured by reference; GoogleTest keeps the parameter alive for the whole test.
  port(0).setResponder([this, &c](std::string_view frame) -> std::optional<ScriptedReply> {
    if (frame == c.editedAfter) c.edit(controls(0));
    return std::nullopt;
  });
  pressWrite();

  // The pause after the last frame sent still runs before the panel is checked again. With three
  // frames the message comes at 5300 ms, and the closing pause of 2000 ms is left out.
  const milliseconds end = pressAt + static_cast<int>(c.framesSent) * 100ms;
  EXPECT_EQ(frameTexts(0), std::vector<std::string>(workedBurst.begin(),
                                                    workedBurst.begin() + static_cast<long>(c.framesSent)));
  const std::vector<ShownBox> expectedBoxes{
      {confirmation, "Merovan", BoxIcon::Warning, BoxButtons::OkCancel, pressAt},
      {c.message, "Merovan", BoxIcon::Warning, BoxButtons::Ok, end}};
  // Icon, buttons and time are compared as well, so the second box must be a warning with OK
  // alone, shown at the moment the burst ends.
  EXPECT_EQ(platform.messageBoxes().shown(), expectedBoxes);
  EXPECT_EQ(controls(0).Text9->text().toStdString(), c.gearRatioAfter);
  EXPECT_EQ(controls(0).Text10->text().toStdString(), c.maxTripAfter);
  EXPECT_EQ(platform.clock().now(), end);
  EXPECT_EQ(controls(0).ProgressBar1->value(), 1);
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::True);
  // The same step and the same 500 ms delay are expected in WritePortGoneTest: a burst cut short
  // restarts the read-out in the same way whatever cut it.
  EXPECT_EQ(unit(0).record.readoutStep, 9);
  EXPECT_EQ(dynamic_cast<VirtualTimer&>(*unit(0).readoutTimer).nextTickAt(), end + 500ms);
}

// The expected texts show how far the burst came. After frame 1 the max trip still reads "30" as
// typed; after frame 5 it reads "030", rewritten when frame 3 went. A missing model resets no box,
// while a bad ratio or max trip resets its own to "0.10000" or "005".
INSTANTIATE_TEST_SUITE_P(
    Edits, WriteMidBurstStopTest,
    ::testing::Values(MidBurstStopCase{"GearRatioEmptied", ":F011000#",
                                       [](const unit::UnitControls& c) { c.Text9->setText(""); }, 1,
                                       gearRatioMessage, "0.10000", "30"},
                      // The max trip's frame has gone, but the panel as a whole no longer fits the frames.
                      MidBurstStopCase{"MaxTripBeyondAnyDigits", ":FC0014327#",
                                       [](const unit::UnitControls& c) { c.Text10->setText("9E+99"); }, 3,
                                       maxTripMessage, "0.2094", "005"},
                      MidBurstStopCase{"ModelUnselected", ":Fh01500#",
                                       [](const unit::UnitControls& c) { c.Combo1->setCurrentIndex(-1); }, 5,
                                       noModelMessage, "0.2094", "030"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
  const char* name;
  char separator;
  Panel panel;
  // An empty map means the panel must give exactly the worked burst, as a ratio of 0 does.
  std::map<int, std::string> changed;  // the frames, numbered 1 to 7, that differ from the worked burst
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteFramesTest : public WriteTest, public ::testing::WithParamInterface<FrameCase> {};

// Compares all seven frames, so a case also proves that its value leaks into no other field. The
// single box text shows that none of these values is turned away.
TEST_P(WriteFramesTest, SendsThePanelsValuesInTheirFields) {
  connectQuietly(GetParam().separator);
  showPanel(GetParam().panel);
  pressWrite();
  EXPECT_EQ(frameTexts(0), burstWith(GetParam().changed));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{confirmation});
}

// Values are rounded to their field with halves going to the even neighbour: 12.5 thousandths
// become 012 and 13.5 become 014. The max trip is instead cut to whole millimetres and then to its
// last three digits, so 28.99 gives 2800 / 0.2094 = 13371.5, sent as 13372, and "1234" goes as 234
// mm, 111748 steps.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteFramesTest,
    ::testing::Values(
        FrameCase{"ModelZero", '.', Panel{.modelRow = 0}, {{1, ":F001000#"}}},
        FrameCase{
            "CompensationOnModelFour", '.', Panel{.modelRow = 4, .compensation = true}, {{1, ":F041002#"}}},
        FrameCase{"CoefficientFiveHundredths", '.', Panel{.coefficient = "0.05"}, {{1, ":F010500#"}}},
        FrameCase{"CoefficientZero", '.', Panel{.coefficient = "0"}, {{1, ":F010000#"}}},
        FrameCase{"CoefficientOnCommaSystem", ',', Panel{.coefficient = "0,05"}, {{1, ":F010500#"}}},
        // More decimals than the field holds: the nearest thousandth, a half to the even one.
        FrameCase{"CoefficientRounded", '.', Panel{.coefficient = "0.1236"}, {{1, ":F011240#"}}},
        FrameCase{"CoefficientHalfDown", '.', Panel{.coefficient = "0.0125"}, {{1, ":F010120#"}}},
        FrameCase{"CoefficientHalfUp", '.', Panel{.coefficient = "0.0135"}, {{1, ":F010140#"}}},
        // Not checked again against the range of the box: it still fits the field.
        FrameCase{"CoefficientAboveTheBoxRange", '.', Panel{.coefficient = "0.9994"}, {{1, ":F019990#"}}},
        // The nearest hundred-thousandth; the maximum position is worked out with the ratio as typed.
        FrameCase{
            "GearRatioRounded", '.', Panel{.gearRatio = "0.123456"}, {{2, ":FD12346#"}, {3, ":FC0024300#"}}},
        FrameCase{
            "GearRatioHalfDown", '.', Panel{.gearRatio = "0.209405"}, {{2, ":FD20940#"}, {3, ":FC0014326#"}}},
        FrameCase{
            "GearRatioHalfUp", '.', Panel{.gearRatio = "0.209415"}, {{2, ":FD20942#"}, {3, ":FC0014326#"}}},
        FrameCase{"GearRatioJustBelowOne",
                  '.',
                  Panel{.gearRatio = "0.999994"},
                  {{2, ":FD99999#"}, {3, ":FC0003000#"}}},
        FrameCase{"GearRatioZero", '.', Panel{.gearRatio = "0"}, {}},
        // The integer part of the max trip, not the nearest whole millimetre.
        FrameCase{"MaxTripFractionOnPointSystem", '.', Panel{.maxTrip = "28.99"}, {{3, ":FC0013372#"}}},
        FrameCase{"MaxTripFractionOnCommaSystem", ',', Panel{.maxTrip = "28,99"}, {{3, ":FC0013372#"}}},
        FrameCase{"MaxTripCommaTypedOnPointSystem", '.', Panel{.maxTrip = "28,99"}, {{3, ":FC0013372#"}}},
        FrameCase{"MaxTripNineAtPointNine",
                  '.',
                  Panel{.gearRatio = "0.9", .maxTrip = "9"},
                  {{2, ":FD90000#"}, {3, ":FC0001000#"}}},
        // 1562.5 and 4687.5 steps: each goes to its even neighbour.
        FrameCase{"MaxPositionHalfDown",
                  '.',
                  Panel{.gearRatio = "0.32", .maxTrip = "5"},
                  {{2, ":FD32000#"}, {3, ":FC0001562#"}}},
        FrameCase{"MaxPositionHalfUp",
                  '.',
                  Panel{.gearRatio = "0.64", .maxTrip = "30"},
                  {{2, ":FD64000#"}, {3, ":FC0004688#"}}},
        FrameCase{"MaxPositionOfSevenDigits",
                  '.',
                  Panel{.gearRatio = "0.001", .maxTrip = "99"},
                  {{2, ":FD00100#"}, {3, ":FC9900000#"}}},
        // The range of the box is not checked again: the last three digits, or fewer millimetres.
        FrameCase{"MaxTripOfFourDigits", '.', Panel{.maxTrip = "1234"}, {{3, ":FC0111748#"}}},
        FrameCase{"MaxTripBelowTheBoxRange", '.', Panel{.maxTrip = "003"}, {{3, ":FC0001433#"}}},
        // The integer part of the magnitude is taken: -30 goes as the 30 mm of the worked burst.
        FrameCase{"MaxTripNegativeGoesByItsMagnitude", '.', Panel{.maxTrip = "-30"}, {}},
        FrameCase{"SlidersAtTheirTop",
                  '.',
                  Panel{.slewRate = 1000, .ramp = 3000},
                  {{4, ":Fg01000#"}, {5, ":Fh03000#"}}},
        FrameCase{"SamplesSettingZero", '.', Panel{.samples = 0}, {{6, ":Fl05000#"}}},
        FrameCase{"SamplesSettingOne", '.', Panel{.samples = 1}, {{6, ":Fl15000#"}}},
        FrameCase{"SamplesSettingThree", '.', Panel{.samples = 3}, {{6, ":Fl35000#"}}},
        FrameCase{"DescriptionOfThree", '.', Panel{.description = "abc"}, {{7, ":Fmabc            #"}}},
        FrameCase{"DescriptionOfTwenty",
                  '.',
                  Panel{.description = "ABCDEFGHIJKLMNOPQRST"},
                  {{7, ":FmABCDEFGHIJKLMNO#"}}},
        FrameCase{"DescriptionEmpty", '.', Panel{.description = ""}, {{7, ":Fm               #"}}},
        // The frame's own delimiters go as spaces.
        FrameCase{
            "DescriptionWithDelimiters", '.', Panel{.description = "a:b#c"}, {{7, ":Fma b c          #"}}},
        FrameCase{"DescriptionOfDelimitersOnly",
                  '.',
                  Panel{.description = "#:#:#:#:#:#:#:#:#:"},
                  {{7, ":Fm               #"}}},
        // One byte per character: Latin-1 as it is, any other character as "?".
        FrameCase{
            "DescriptionInLatin1", '.', Panel{.description = "Caf\u00e9"}, {{7, ":FmCaf\xe9           #"}}},
        FrameCase{"DescriptionBeyondLatin1",
                  '.',
                  Panel{.description = "\u03a9mega \u20ac"},
                  {{7, ":Fm?mega ?        #"}}},
        // A character outside the basic plane takes two of the 15 places; one cut in half goes as a space.
        FrameCase{"DescriptionCutInsideACharacter",
                  '.',
                  Panel{.description = QString::fromUtf8("ABCDEFGHIJKLMN\xF0\x9F\x94\xAD")},
                  {{7, ":FmABCDEFGHIJKLMN #"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The read-out showed 29.99 mm at 0.20940 for the controller's 14323 steps. The max trip box holds whole
// millimetres once written, so while neither box holds another number the travel goes back as it came.
struct KeptTravelCase {
  const char* name;
  char separator;
  void (*edit)(const unit::UnitControls& c);
  // The third frame of the burst, the one that carries the travel in steps.
  const char* maxTravelFrame;
  const char* maxTripAfter;
};

void PrintTo(const KeptTravelCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteKeptTravelTest : public WriteTest, public ::testing::WithParamInterface<KeptTravelCase> {};

// Leaves out showPanel on purpose: the boxes must still hold what the read-out painted, or there
// would be no reported travel to keep.
TEST_P(WriteKeptTravelTest, SendsTheReportedTravelUnlessTheMaxTripOrGearRatioDiffers) {
  connectQuietly(GetParam().separator);
  // The premise of the cases. If the read-out painted another number, the expected frames below
  // would mean nothing.
  ASSERT_EQ(controls(0).Text10->text(), GetParam().separator == ',' ? "29,99" : "29.99");
  GetParam().edit(controls(0));
  pressWrite();
  // Makes sure index 2 exists before the travel frame is read.
  ASSERT_EQ(frameTexts(0).size(), 7u);
  EXPECT_EQ(frameTexts(0)[2], GetParam().maxTravelFrame);
  EXPECT_EQ(controls(0).Text10->text().toStdString(), GetParam().maxTripAfter);
}

// 14323 * 0.2094 / 100 = 29.992, shown as 29.99. Working back from the whole 29 mm would give
// 13849 steps and shorten the travel by 474. The box text alone cannot decide: "029" goes as 14323
// when the box was merely visited, but as 13849 when 29 was typed. A new ratio ends the keeping
// too: 2900 / 0.2 = 14500.
INSTANTIATE_TEST_SUITE_P(
    Travel, WriteKeptTravelTest,
    ::testing::Values(
        KeptTravelCase{"OnlyTheSlewRateMoved", '.',
                       [](const unit::UnitControls& c) { c.Slider1->setValue(700); }, ":FC0014323#", "29.99"},
        KeptTravelCase{"OnACommaSystem", ',', [](const unit::UnitControls& c) { c.Slider2->setValue(2000); },
                       ":FC0014323#", "29,99"},
        KeptTravelCase{"TheSameNumbersWrittenOtherwise", '.',
                       [](const unit::UnitControls& c) {
                         // The same value with the other separator and a trailing zero. Numbers
                         // are compared, not texts, and the box keeps this form after the write.
                         c.Text10->setText("29,990");
                         c.Text9->setText(".2094");
                       },
                       ":FC0014323#", "29,990"},
        // Leaving the box writes it as whole millimetres: a box only visited is not a box changed.
        KeptTravelCase{"TheMaxTripBoxVisited", '.',
                       [](const unit::UnitControls& c) {
                         // The first click enters the box and the second moves the focus
                         // elsewhere, which triggers the rewriting.
                         QTest::mouseClick(c.Text10, Qt::LeftButton);
                         QTest::mouseClick(c.Text8, Qt::LeftButton);
                         // Confirms that the visit did rewrite the box; otherwise the case would
                         // be no different from an untouched panel.
                         ASSERT_EQ(c.Text10->text(), "029");
                       },
                       ":FC0014323#", "029"},
        KeptTravelCase{"AnotherMaxTrip", '.', [](const unit::UnitControls& c) { c.Text10->setText("28.99"); },
                       ":FC0013372#", "028"},
        KeptTravelCase{"AnotherMaxTripTypedAndLeft", '.',
                       [](const unit::UnitControls& c) {
                         // Emptied first, so that the keys make "29" and are not added to the text
                         // already there.
                         c.Text10->clear();
                         QTest::keyClicks(c.Text10, "29");
                         QTest::mouseClick(c.Text8, Qt::LeftButton);
                       },
                       ":FC0013849#", "029"},
        KeptTravelCase{"AnotherGearRatio", '.', [](const unit::UnitControls& c) { c.Text9->setText("0.2"); },
                       ":FC0014500#", "029"}),
    [](const auto& info) { return std::string(info.param.name); });

// A panel as typed, with the texts its four boxes must hold after a complete write.
struct BoxCase {
  const char* name;
  char separator;
  Panel panel;
  const char* coefficient;
  const char* gearRatio;
  const char* maxTrip;
  const char* description;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteBoxesTest : public WriteTest, public ::testing::WithParamInterface<BoxCase> {};

// The write changes the boxes as well as sending frames: numbers take the system's separator, the
// max trip becomes three digits, and the description becomes the 15 characters that fit its field.
TEST_P(WriteBoxesTest, TheBoxesShowTheValuesInTheFormTheyWereWritten) {
  connectQuietly(GetParam().separator);
  showPanel(GetParam().panel);
  pressWrite();
  // Requires the whole burst, since a write cut short would leave some boxes as typed.
  ASSERT_EQ(frameTexts(0).size(), 7u);
  EXPECT_EQ(controls(0).Text3->text().toStdString(), GetParam().coefficient);
  EXPECT_EQ(controls(0).Text9->text().toStdString(), GetParam().gearRatio);
  EXPECT_EQ(controls(0).Text10->text().toStdString(), GetParam().maxTrip);
  EXPECT_EQ(controls(0).Text16->text().toStdString(), GetParam().description);
  // The unit's tab carries the description too and must follow it, padding included.
  EXPECT_EQ(program().shared.tabStrip->tabText(0).toStdString(), GetParam().description);
}

// Numbers lose their typed form: "5E-02" becomes "0.05" and "0.20940" becomes "0.2094". The max
// trip shows what was sent, so "1234" turns into "234". A ratio of "0" stays in its box although
// 0.2094 goes out in its place.
INSTANTIATE_TEST_SUITE_P(
    Texts, WriteBoxesTest,
    ::testing::Values(
        BoxCase{"PointSystem", '.',
                Panel{.coefficient = "0,05", .gearRatio = ",2094", .maxTrip = "30,7", .description = "abc"},
                "0.05", "0.2094", "030", "abc            "},
        BoxCase{
            "CommaSystem", ',',
            Panel{.coefficient = "0.05", .gearRatio = "0.2094", .maxTrip = "28,99", .description = "a:b#c"},
            "0,05", "0,2094", "028", "a b c          "},
        BoxCase{"ExponentAndLongTexts", '.',
                Panel{.coefficient = "5E-02",
                      .gearRatio = "0.20940",
                      .maxTrip = "1234",
                      .description = "ABCDEFGHIJKLMNOPQRST"},
                "0.05", "0.2094", "234", "ABCDEFGHIJKLMNO"},
        // Characters beyond Latin-1 stay in the box; only the frame carries "?".
        BoxCase{"ZeroRatioAndFewMillimetres", '.',
                Panel{.gearRatio = "0", .maxTrip = "003", .description = "\u03a9mega"}, "0.1", "0", "003",
                "\u03a9mega          "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteTest, AZeroGearRatioGoesAsTheStandardRatioUntilTheReadOutRepaintsTheBox) {
  connectQuietly();
  Panel panel;
  panel.gearRatio = "0";
  showPanel(panel);
  pressWrite();
  EXPECT_EQ(frameTexts(0), workedBurst);
  EXPECT_EQ(unit(0).record.gearRatio, 0.2094);
  EXPECT_EQ(controls(0).Text9->text().toStdString(), "0");

  // Five digits of hundred-thousandths, painted with all five decimals: 20940 becomes "0.20940".
  reply(0, ":FE20940#");
  EXPECT_EQ(controls(0).Text9->text().toStdString(), "0.20940");
}

// A panel that must be refused before the first frame, with the message and the one box, if any,
// that is put back to a default.
struct StopCase {
  const char* name;
  char separator;
  Panel panel;
  std::string message;
  // A pointer to a member rather than to a widget, because the cases are built before a window
  // exists. The test applies it to the controls of unit 0.
  TextBox resetBox;  // nullptr: no box is reset
  const char* resetText;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteStopsTest : public WriteTest, public ::testing::WithParamInterface<StopCase> {};

// Checks that a refusal leaves no trace beyond its message and the one reset box: no frame, no
// time passed, no modified mark, and the poll still due when it was.
TEST_P(WriteStopsTest, APanelThatCannotBeWrittenStopsAfterTheConfirmationWithNothingSent) {
  const StopCase& c = GetParam();
  connectQuietly(c.separator);
  showPanel(c.panel);
  const std::optional<milliseconds> pollBefore = nextPollAt();
  ASSERT_TRUE(pollBefore.has_value());
  pressWrite();

  // Fatal on purpose, since back() on the next lines needs a box to be there.
  ASSERT_EQ(boxTexts(), (std::vector<std::string>{confirmation, c.message}));
  EXPECT_EQ(platform.messageBoxes().shown().back().icon, BoxIcon::Warning);
  EXPECT_EQ(platform.messageBoxes().shown().back().buttons, BoxButtons::Ok);
  EXPECT_TRUE(port(0).writes().empty());
  // A refused write would mean that a frame had been attempted; here not even that may happen.
  EXPECT_TRUE(port(0).refusedWrites().empty());
  EXPECT_EQ(platform.clock().now(), pressAt);
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  EXPECT_EQ(nextPollAt(), pollBefore);
  EXPECT_EQ(controls(0).ProgressBar1->value(), 1);
  // Pairs each text box with what the case typed, so the loop can check the boxes that must stay
  // as well as the one that is reset.
  const std::vector<std::pair<TextBox, QString>> typed{{&unit::UnitControls::Text3, c.panel.coefficient},
                                                       {&unit::UnitControls::Text9, c.panel.gearRatio},
                                                       {&unit::UnitControls::Text10, c.panel.maxTrip},
                                                       {&unit::UnitControls::Text16, c.panel.description}};
  for (const auto& [box, text] : typed) {
    // With a null resetBox the comparison fails for all four boxes, so each must still hold the
    // typed text.
    const QString expected = box == c.resetBox ? QString::fromUtf8(c.resetText) : text;
    EXPECT_EQ((controls(0).*box)->text().toStdString(), expected.toStdString())
        << (controls(0).*box)->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, WriteStopsTest,
    ::testing::Values(
        StopCase{"NoModelRow", '.', Panel{.modelRow = -1, .maxTrip = "30,5"}, noModelMessage, nullptr, ""},
        StopCase{"CoefficientNotANumber", '.', Panel{.coefficient = "abc", .maxTrip = "30,5"},
                 coefficientMessage, &unit::UnitControls::Text3, "0.100"},
        StopCase{"CoefficientNotANumberOnCommaSystem", ',', Panel{.coefficient = "", .maxTrip = "30.5"},
                 coefficientMessage, &unit::UnitControls::Text3, "0,100"},
        StopCase{"CoefficientNegative", '.', Panel{.coefficient = "-0.1"}, coefficientMessage,
                 &unit::UnitControls::Text3, "0.100"},
        StopCase{"CoefficientHuge", '.', Panel{.coefficient = "9E+99"}, coefficientMessage,
                 &unit::UnitControls::Text3, "0.100"},
        // 999.6 thousandths round to 1000, one digit too many.
        StopCase{"CoefficientRoundingBeyondItsField", '.', Panel{.coefficient = "0.9996"}, coefficientMessage,
                 &unit::UnitControls::Text3, "0.100"},
        StopCase{"GearRatioNotANumber", '.', Panel{.gearRatio = "", .maxTrip = "30,5"}, gearRatioMessage,
                 &unit::UnitControls::Text9, "0.10000"},
        StopCase{"GearRatioNegative", '.', Panel{.gearRatio = "-0.2"}, gearRatioMessage,
                 &unit::UnitControls::Text9, "0.10000"},
        StopCase{"GearRatioAboveOne", '.', Panel{.gearRatio = "1.5"}, gearRatioMessage,
                 &unit::UnitControls::Text9, "0.10000"},
        StopCase{"GearRatioHuge", ',', Panel{.gearRatio = "9E+99"}, gearRatioMessage,
                 &unit::UnitControls::Text9, "0,10000"},
        StopCase{"GearRatioRoundingBeyondItsField", '.', Panel{.gearRatio = "0.999995"}, gearRatioMessage,
                 &unit::UnitControls::Text9, "0.10000"},
        StopCase{"MaxTripNotANumber", '.', Panel{.maxTrip = "x"}, maxTripMessage, &unit::UnitControls::Text10,
                 "005"},
        StopCase{"MaxTripEmpty", '.', Panel{.maxTrip = ""}, maxTripMessage, &unit::UnitControls::Text10,
                 "005"},
        // Written with an exponent, the number has no last three digits to send.
        StopCase{"MaxTripHuge", '.', Panel{.maxTrip = "9E+99"}, maxTripMessage, &unit::UnitControls::Text10,
                 "005"},
        StopCase{"MaxTripWithExponent", '.', Panel{.maxTrip = "1E+20"}, maxTripMessage,
                 &unit::UnitControls::Text10, "005"},
        // The maximum position needs an eighth digit: nothing is sent cut down to seven.
        StopCase{"MaxPositionOfEightDigits", '.', Panel{.gearRatio = "0.001", .maxTrip = "100"},
                 tooManyStepsMessage, nullptr, ""},
        StopCase{"MaxPositionAtTheSmallestRatio", '.', Panel{.gearRatio = "0,00001", .maxTrip = "5"},
                 tooManyStepsMessage, nullptr, ""},
        StopCase{"MaxPositionBeyondAnyNumber", '.', Panel{.gearRatio = "1E-308", .maxTrip = "30"},
                 tooManyStepsMessage, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class WritePortGoneTest : public WriteTest, public ::testing::WithParamInterface<int> {};

// The parameter is the number of frames that get through before the port goes. The next one is
// refused, and that ends the burst without a retry or a message of its own.
TEST_P(WritePortGoneTest, AFrameThatCannotBeWrittenEndsTheBurstAndTheReadOutRestarts) {
  const int getThrough = GetParam();
  connectQuietly();
  showPanel({});
  watchProgress();
  // With no frame to get through, the port has to be gone before the press. The counter below is
  // raised before it is compared, so it cannot match 0.
  if (getThrough == 0) port(0).portGone();
  // The port copies its responder for each write, so the count lives in the fixture.
  port(0).setResponder([this, getThrough](std::string_view) -> std::optional<ScriptedReply> {
    // The port goes while this frame is being written. The frame still counts as sent, and the one
    // after it is the first to be refused.
    if (++framesWritten == getThrough) port(0).portGone();
    return std::nullopt;
  });
  pressWrite();

  // A pause follows each frame that went. With three through, the fourth is refused at 5300 ms and
  // the burst ends at that same instant.
  const milliseconds end = pressAt + getThrough * 100ms;
  std::vector<TimedFrame> expectedWrites;
  for (int k = 0; k < getThrough; ++k)
    expectedWrites.push_back({pressAt + k * 100ms, workedBurst[static_cast<std::size_t>(k)]});
  // The frames that went keep their normal times, so the loss of the port shows up nowhere before
  // the refused frame.
  EXPECT_EQ(framesSent(0), expectedWrites);
  EXPECT_EQ(port(0).refusedWrites(),
            (std::vector<PortWrite>{{end, workedBurst[static_cast<std::size_t>(getThrough)]}}));
  EXPECT_EQ(platform.clock().now(), end);  // no pause after the frame that did not go
  // The bar follows the frames that went and is back at 1 (where it already is when none went).
  const std::vector<int> values{12, 24, 36, 60, 72, 85};
  std::vector<ProgressChange> expectedProgress;
  for (int k = 0; k < getThrough; ++k)
    expectedProgress.push_back({pressAt + k * 100ms, values[static_cast<std::size_t>(k)]});
  // With nothing sent the bar stays at 1, and no change is signalled.
  if (getThrough > 0) expectedProgress.push_back({end, 1});
  EXPECT_EQ(progressChanges, expectedProgress);
  EXPECT_EQ(controls(0).ProgressBar1->value(), 1);
  // Set even when no frame went: the confirmation and the panel check had passed. WriteStopsTest
  // expects the opposite when the check fails.
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::True);
  EXPECT_EQ(unit(0).record.readoutStep, 9);
  EXPECT_EQ(dynamic_cast<VirtualTimer&>(*unit(0).readoutTimer).nextTickAt(), end + 500ms);
  // Both timers start afresh from the end of the burst, just as after a complete one, where the
  // first poll also comes 2000 ms later.
  EXPECT_EQ(nextPollAt(), end + 2000ms);
}

// The parameter is also the index of the refused frame, so it has to stay between 0 and 6.
INSTANTIATE_TEST_SUITE_P(FramesThrough, WritePortGoneTest, ::testing::Values(0, 3, 6),
                         [](const auto& info) { return "After" + std::to_string(info.param); });

// Follows the modified mark from the write to its use: the disconnect asks, the accepted question
// sends one frame, and the mark is cleared.
TEST_F(WriteTest, AfterAConfirmedWriteDisconnectingOffersToSaveTheSettings) {
  connectQuietly();
  showPanel({});
  pressWrite();
  ASSERT_EQ(unit(0).record.paramsModified, core::Flag::True);
  // Lets the read-out that follows the burst and some polls go by first. The lines below then drop
  // those frames and the write's own confirmation, leaving what the disconnect causes.
  platform.advanceTo(20000ms);
  port(0).clearWrites();
  platform.messageBoxes().clearShown();
  clickConnectButton(0);

  // The tab shows the description as it was written, held at 15 characters.
  ASSERT_EQ(boxTexts(), std::vector<std::string>{
                            "Do you want to save the modified parameters into your Focuser Unit 1  ?"});
  EXPECT_EQ(platform.messageBoxes().shown().front().buttons, BoxButtons::OkCancel);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{20000ms, ":FFPOWER#"}}));
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
}

// Two units are connected, so the steps of connectQuietly are written out here, with unit 2
// answering its read-out before the clock is moved to the press.
TEST_F(WriteTest, WritingOneUnitHoldsBackTheOthersPollsAndMarksOnlyItself) {
  startDriver();
  connectFully(0);
  clickConnect(2, QStringLiteral("Test port (COM6)"));
  reply(2, completeReadoutReplies());
  platform.advanceTo(pressAt);
  port(0).clearWrites();
  // Both ports are cleared, because the test checks frames on one and silence on the other.
  port(2).clearWrites();
  showPanel({}, 2);
  pressWrite(Qt::LeftButton, 2);

  EXPECT_EQ(frameTexts(2), workedBurst);
  // The mark is kept for each unit separately, so disconnecting unit 0 later has nothing of this
  // write to save.
  EXPECT_EQ(unit(2).record.paramsModified, core::Flag::True);
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  // Unit 0's poll due at 6100 ms waits for the burst to end.
  EXPECT_TRUE(port(0).writes().empty());
  // Unit 0's delayed poll goes out once, at 7600 ms when the burst ends, 1500 ms after it was due.
  // Stopping at 8000 ms leaves its following poll out of the list.
  platform.advanceTo(8000ms);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7600ms, ":F8ASKS0#"}}));
}

}  // namespace
}  // namespace merovan::testing
