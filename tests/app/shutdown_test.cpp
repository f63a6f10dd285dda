// Leaving the program by "Exit" and by the close box: save questions, save frames, pauses, the port file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using platform::BoxAnswer;
using Ms = std::chrono::milliseconds;

// Takes the program through its whole way out under a virtual clock, by the menu's "Exit" and by
// closing the window, and compares questions, frames with their times, status texts, elapsed time
// and files with expected values. The fixture connects units, loads the About window, marks
// settings as modified and queues answers; callbacks on the message boxes and ports then note what
// happens. They are installed just before leaving, so that nothing earlier is recorded. A table
// covers the combinations of units and answers, and single tests add failing ports and files, time
// that passes during a question, and the trace file.
enum class Path { Exit, CloseBox };

// GoogleTest finds this by the argument's type and uses it in its messages, where an enum class
// would otherwise show as raw bytes.
void PrintTo(Path path, std::ostream* out) {
  *out << (path == Path::Exit ? "Exit" : "the close box");
}

const char* const saveFrame = ":FFPOWER#";
const char* const portFileName = "Merovan.ini";
// Compared byte for byte: three lines of one digit with their two-byte line ends, nine bytes in
// all.
const std::string portFileBytes = "0\r\n0\r\n0\r\n";

// Each unit is described by its controller, so that each question shows which unit it is about.
const std::array<std::string, 3> descriptions{"Main tube      ", "Guide scope    ", "Finder         "};
// The caption goes in with its padding: "Main tube" has 9 characters and 6 blanks up to 15, and
// the sentence adds one blank of its own, so 7 blanks stand before the question mark.
const std::array<std::string, 3> questions{
    "Do you want to save the modified parameters into your Main tube       ?",
    "Do you want to save the modified parameters into your Guide scope     ?",
    "Do you want to save the modified parameters into your Finder          ?"};

// The recording vectors belong to the fixture, so each test starts with empty ones. The helpers
// that assert return only from themselves; the test calling them runs on after a failure.
class ShutdownTest : public DriverTest {
 protected:
  /// Connects the unit on its own port, its controller giving it `description`.
  void connectDescribed(core::UnitIndex index, const std::string& description) {
    // Index 0 is connected on COM5, 1 on COM6 and 2 on COM7, so each unit has a port of its own.
    clickConnect(index, QStringLiteral("Test port (COM%1)").arg(5 + index));
    std::string replies = completeReadoutReplies();
    const std::string designed = ":FMGuide scope    #";
    // The sample replies must contain this very description frame: if `find` misses it, `replace`
    // throws std::out_of_range. Descriptions of 15 characters keep the frame's length as it was.
    replies.replace(replies.find(designed), designed.size(), ":FM" + description + "#");
    reply(index, replies);
    // The button's text shows that the connection is complete; only then is there any polling to
    // answer.
    ASSERT_EQ(controls(index).Command6->text(), "Disconnect");
    answerPolls(index);
  }

  /// All three units connected and polling; the frames so far forgotten. Returns the time then.
  Ms connectAllUnits() {
    for (core::UnitIndex u : core::allUnits) connectDescribed(u, descriptions[u]);
    // The clock goes to a fixed moment, not on by some amount, so the time at which the tests
    // start does not depend on how long connecting took.
    platform.advanceTo(9000ms);
    // Cleared after the clock has moved, so the polls sent until then do not count among the
    // frames a test compares.
    for (core::UnitIndex u : core::allUnits) port(u).clearWrites();
    return platform.clock().now();
  }

  // Leaves the window loaded but out of sight: clicking its picture hides it without deleting it.
  // Only a window that still exists can show when the way out unloads it.
  void openHiddenAbout() {
    triggerAction("About");
    ASSERT_NE(driver->aboutWindow(), nullptr);
    QLabel* picture = driver->aboutWindow()->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_NE(driver->aboutWindow(), nullptr);
    ASSERT_FALSE(driver->aboutWindow()->isVisible());
  }

  void triggerAction(const char* name) {
    QAction* action = driver->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }

  // The tests read their results right after this returns, so questions, saves and pauses all have
  // to happen inside the call.
  void leave(Path path) {
    if (path == Path::Exit) {
      triggerAction("Exit");
    } else {
      driver->close();
    }
  }

  /// From now on: each box's text and whether the About window was still loaded when it came up, and
  /// the status text whenever a frame reaches a line.
  void recordWhatHappens() {
    platform.messageBoxes().setOnShow([this](const ShownBox& box) {
      asked.push_back(box.text);
      aboutLoadedWhenAsked.push_back(driver->aboutWindow() != nullptr);
    });
    for (core::UnitIndex u : core::allUnits) {
      // Returning nothing leaves the write without a scripted reply; the responder only listens.
      // It is called for polls as well as for saves, so a poll during the way out adds an entry of
      // its own.
      port(u).setResponder([this](std::string_view) -> std::optional<ScriptedReply> {
        statusAtWrite.push_back(program().shared.statusText->text().toStdString());
        return std::nullopt;
      });
    }
  }

  void markModified(const std::vector<core::UnitIndex>& units) {
    // Sets the flag directly, so the tables need no real write of settings first. One test below
    // goes through the WRITE button instead.
    for (core::UnitIndex u : units) unit(u).record.paramsModified = core::Flag::True;
  }

  // The answers are used up in order, one for each box. A box that finds none waiting counts as
  // answered with OK, which the tests that queue nothing and still expect a save rely on.
  void queueAnswers(const std::vector<BoxAnswer>& answers) {
    for (BoxAnswer answer : answers) platform.messageBoxes().queueAnswer(answer);
  }

  void expectAboutUnloaded() {
    EXPECT_EQ(driver->aboutWindow(), nullptr);
    EXPECT_EQ(program().shared.values.aboutShown, core::Flag::False);
    // An object given to `deleteLater` lives until its event is delivered, and no event loop runs
    // here. Without this line the About window would still be found among the widgets below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QWidget* widget : QApplication::allWidgets()) {
      EXPECT_NE(widget->objectName(), "FormAbout") << "an About window is still there";
    }
  }

  /// Nothing more reaches, or is refused by, any line however long the clock runs on.
  void expectSilenceAfterwards() {
    // Refused writes count too: a timer still polling a port that is closed would add nothing to
    // `writes` but would show up there.
    std::array<std::size_t, 3> before{};
    for (core::UnitIndex u : core::allUnits)
      before[u] = port(u).writes().size() + port(u).refusedWrites().size();
    platform.advance(10s);
    for (core::UnitIndex u : core::allUnits) {
      EXPECT_EQ(port(u).writes().size() + port(u).refusedWrites().size(), before[u]) << "unit " << u;
    }
  }

  std::vector<std::string> asked;
  // Runs in step with `asked`, one entry for each box, as long as a test keeps the callback from
  // `recordWhatHappens`.
  std::vector<bool> aboutLoadedWhenAsked;
  // One list for all three ports, so it shows the order of the frames across units as well as the
  // status at each.
  std::vector<std::string> statusAtWrite;
};

// A unit can stand twice in `asked`: when Exit's question is cancelled, the closing sequence that
// follows puts it again. `answers` has to hold one answer for each question.
struct ClosingCase {
  const char* name;
  Path path;
  std::vector<core::UnitIndex> modified;
  std::vector<BoxAnswer> answers;
  std::vector<core::UnitIndex> asked;                 // questions in order, by unit
  std::vector<std::pair<core::UnitIndex, Ms>> saves;  // the save frame, by unit, after the start
  std::vector<std::string> statusAtWrite;             // at each save frame, in order
  Ms duration;                                        // virtual time the whole way out takes
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
  *out << c.name;
}

class ClosingTableTest : public ShutdownTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTableTest, AsksSavesAndClosesAsAnswered) {
  const ClosingCase& c = GetParam();
  const Ms start = connectAllUnits();
  openHiddenAbout();
  markModified(c.modified);
  queueAnswers(c.answers);
  // Comes last before leaving, since the About window and the connections above would otherwise be
  // able to add entries.
  recordWhatHappens();

  leave(c.path);

  std::vector<std::string> expectedQuestions;
  for (core::UnitIndex u : c.asked) expectedQuestions.push_back(questions[u]);
  EXPECT_EQ(asked, expectedQuestions);
  // The About window goes last, after every question, on both paths.
  EXPECT_EQ(aboutLoadedWhenAsked, std::vector<bool>(c.asked.size(), true));
  for (const ShownBox& box : platform.messageBoxes().shown()) {
    EXPECT_EQ(box.title, "Merovan");
    EXPECT_EQ(box.icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(box.buttons, platform::BoxButtons::OkCancel);
  }
  // An answer left over means that fewer questions were asked than the case describes.
  EXPECT_EQ(platform.messageBoxes().unusedAnswers(), 0u);

  std::array<std::vector<TimedFrame>, 3> expectedFrames;
  // The table gives times from the start of the way out; with a start at 9000 ms, `{2, 1000ms}`
  // becomes a frame on unit 2's port at 10000 ms.
  for (const auto& [u, after] : c.saves) expectedFrames[u].push_back({start + after, saveFrame});
  for (core::UnitIndex u : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << u);
    // Time and text are both compared over the full list, so a unit without a save must have sent
    // nothing at all, polls included.
    EXPECT_EQ(framesSent(u), expectedFrames[u]);
    EXPECT_TRUE(port(u).refusedWrites().empty());
    const bool saved = !expectedFrames[u].empty();
    const bool wasModified = std::ranges::find(c.modified, u) != c.modified.end();
    if (saved) {
      // Saving closes the unit's port. For units that were not saved the state of the port is left
      // open by this test.
      EXPECT_FALSE(port(u).isOpen());
    }
    // Only a save clears the flag. A unit whose question was cancelled, or never came, keeps it;
    // one that was never modified stays unmodified.
    EXPECT_EQ(unit(u).record.paramsModified, wasModified && !saved ? core::Flag::True : core::Flag::False);
  }
  EXPECT_EQ(statusAtWrite, c.statusAtWrite);
  // The clock is virtual and moves only when the program waits, so the pauses after the saves add
  // up exactly.
  EXPECT_EQ(platform.clock().now(), start + c.duration);
  EXPECT_EQ(program().shared.statusText->text(), "Ready");

  // Only Exit writes the port file; after the close box there must be none, not an empty one.
  const std::optional<std::string> expectedFile =
      c.path == Path::Exit ? std::optional<std::string>(portFileBytes) : std::nullopt;
  EXPECT_EQ(platform.programFiles().readFile(portFileName), expectedFile);
  EXPECT_FALSE(driver->isVisible());
  expectAboutUnloaded();
  expectSilenceAfterwards();
}

const BoxAnswer Ok = BoxAnswer::Ok;
const BoxAnswer Cancel = BoxAnswer::Cancel;
const std::string writing = "Writing...";
const std::string ready = "Ready";

// Cancel ends the round it is given in. In "ExitAllUnitsCancelMiddle" Exit saves unit 0 at 0 ms
// and stops at the Cancel for unit 1. The closing sequence then asks for 1 again and saves it,
// still at 0 ms, waits 1000 ms, saves unit 2 at 1000 ms and waits again, which ends at 2000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingTableTest,
    ::testing::Values(
        ClosingCase{"ExitNothingModified", Path::Exit, {}, {}, {}, {}, {}, 0ms},
        ClosingCase{"CloseBoxNothingModified", Path::CloseBox, {}, {}, {}, {}, {}, 0ms},
        // Exit sends at once and leaves the status alone; the closing sequence then has nothing to ask.
        ClosingCase{"ExitUnit1Ok", Path::Exit, {1}, {Ok}, {1}, {{1, 0ms}}, {ready}, 0ms},
        // Asked again on the way out; there the save shows "Writing..." and is followed by 1000 ms.
        ClosingCase{
            "ExitUnit1CancelThenOk", Path::Exit, {1}, {Cancel, Ok}, {1, 1}, {{1, 0ms}}, {writing}, 1000ms},
        ClosingCase{"ExitUnit1CancelTwice", Path::Exit, {1}, {Cancel, Cancel}, {1, 1}, {}, {}, 0ms},
        ClosingCase{"ExitUnits0And2Ok",
                    Path::Exit,
                    {0, 2},
                    {Ok, Ok},
                    {0, 2},
                    {{0, 0ms}, {2, 0ms}},
                    {ready, ready},
                    0ms},
        // Exit's Cancel for unit 0 leaves unit 2 to the closing sequence, which asks both.
        ClosingCase{"ExitUnits0And2CancelFirst",
                    Path::Exit,
                    {0, 2},
                    {Cancel, Ok, Ok},
                    {0, 0, 2},
                    {{0, 0ms}, {2, 1000ms}},
                    {writing, writing},
                    2000ms},
        ClosingCase{
            "ExitUnits0And2CancelFirstTwice", Path::Exit, {0, 2}, {Cancel, Cancel}, {0, 0}, {}, {}, 0ms},
        // Unit 0, saved by Exit, is not asked again.
        ClosingCase{"ExitUnits0And2CancelSecond",
                    Path::Exit,
                    {0, 2},
                    {Ok, Cancel, Ok},
                    {0, 2, 2},
                    {{0, 0ms}, {2, 0ms}},
                    {ready, writing},
                    1000ms},
        ClosingCase{"ExitAllUnitsCancelMiddle",
                    Path::Exit,
                    {0, 1, 2},
                    {Ok, Cancel, Ok, Ok},
                    {0, 1, 1, 2},
                    {{0, 0ms}, {1, 0ms}, {2, 1000ms}},
                    {ready, writing, writing},
                    2000ms},
        ClosingCase{"CloseBoxUnits0And2Ok",
                    Path::CloseBox,
                    {0, 2},
                    {Ok, Ok},
                    {0, 2},
                    {{0, 0ms}, {2, 1000ms}},
                    {writing, writing},
                    2000ms},
        ClosingCase{"CloseBoxUnits0And2CancelFirst", Path::CloseBox, {0, 2}, {Cancel}, {0}, {}, {}, 0ms},
        ClosingCase{"CloseBoxAllUnitsCancelSecond",
                    Path::CloseBox,
                    {0, 1, 2},
                    {Ok, Cancel},
                    {0, 1},
                    {{0, 0ms}},
                    {writing},
                    1000ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutdownTest, SettingsWrittenByWriteAreOfferedForSavingOnExit) {
  connectDescribed(0, descriptions[0]);
  platform.advanceTo(9000ms);
  queueAnswers({Ok});  // to the warning before the write
  // The write starts on the press, not on a completed click; the release only leaves the button as
  // a user would.
  QTest::mousePress(controls(0).Command7, Qt::LeftButton);
  QTest::mouseRelease(controls(0).Command7, Qt::LeftButton);
  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  ASSERT_EQ(platform.messageBoxes().shown().front().text,
            "WARNING! Pressing OK, any existing data will be overwritten! Do you want to proceed?");
  ASSERT_EQ(frameTexts(0).back().substr(0, 3), ":Fm");  // the description, last of the burst
  ASSERT_EQ(unit(0).record.paramsModified, core::Flag::True);
  // Lets whatever follows the write run out before the records are cleared and the time is taken,
  // so that only Exit's own frame is left to compare.
  platform.advance(3s);
  port(0).clearWrites();
  platform.messageBoxes().clearShown();
  recordWhatHappens();
  const Ms start = platform.clock().now();

  triggerAction("Exit");
  EXPECT_EQ(asked, std::vector<std::string>{questions[0]});
  // Sent at the very moment Exit is chosen: a save from Exit's own question has no pause before
  // it.
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{start, saveFrame}}));
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  EXPECT_EQ(platform.programFiles().readFile(portFileName), portFileBytes);
}

class TabCaptionTest : public ShutdownTest, public ::testing::WithParamInterface<Path> {};

TEST_P(TabCaptionTest, TheQuestionNamesTheModifiedUnitsTabNotTheSelectedOne) {
  connectDescribed(0, descriptions[0]);
  // A tab other than the modified unit's is selected, so a question built from the current tab
  // would say "Focuser Unit 3" and fail.
  program().shared.tabStrip->setCurrentIndex(2);
  ASSERT_EQ(program().shared.tabStrip->tabText(2), "Focuser Unit 3");
  markModified({0});
  recordWhatHappens();

  leave(GetParam());
  EXPECT_EQ(asked, std::vector<std::string>{
                       "Do you want to save the modified parameters into your Main tube       ?"});
  // Only the last frame is looked at, because the frames from connecting were not cleared in this
  // test.
  EXPECT_EQ(frameTexts(0).back(), saveFrame);
}

// The names are spelled out because a test's name may hold only letters, digits and underscores;
// the text from `PrintTo` has blanks.
INSTANTIATE_TEST_SUITE_P(Paths, TabCaptionTest, ::testing::Values(Path::Exit, Path::CloseBox),
                         [](const auto& info) { return info.param == Path::Exit ? "Exit" : "CloseBox"; });

TEST_F(ShutdownTest, ExitReplacesAnOlderPortFileWhole) {
  // The older file is longer than the new one, with a fourth line. If the new bytes were merely
  // written over its start, "left over" would survive behind them.
  ASSERT_TRUE(platform.programFiles().writeWholeFile(portFileName, "12\r\n3\r\n30\r\nleft over\r\n"));
  triggerAction("Exit");
  EXPECT_EQ(platform.programFiles().readFile(portFileName), portFileBytes);
}

TEST_F(ShutdownTest, TheCloseBoxLeavesAnOlderPortFileAsItIs) {
  ASSERT_TRUE(platform.programFiles().writeWholeFile(portFileName, "12\r\n"));
  driver->close();
  EXPECT_EQ(platform.programFiles().readFile(portFileName), "12\r\n");
}

TEST_F(ShutdownTest, AnUnwritableProgramFolderStillLetsExitEnd) {
  connectAllUnits();
  openHiddenAbout();
  markModified({1});
  // Switched on only after the units are connected, so the failure falls on the way out alone.
  platform.programFiles().failWrites();
  recordWhatHappens();

  triggerAction("Exit");
  EXPECT_EQ(asked, std::vector<std::string>{questions[1]});  // nothing said about the file
  EXPECT_EQ(frameTexts(1), std::vector<std::string>{saveFrame});
  EXPECT_FALSE(driver->isVisible());
  expectAboutUnloaded();
  platform.programFiles().failWrites(false);
  EXPECT_EQ(platform.programFiles().readFile(portFileName), std::nullopt);
}

// A disk that fills while the program traces: every trace line and the port file's write fail, and
// Exit still asks, saves and ends, says nothing of the files, and leaves the older port file whole.
TEST_F(ShutdownTest, AFullDiskWhileTracingStillLetsExitEndAndKeepsTheOlderPortFile) {
  ASSERT_TRUE(platform.programFiles().writeWholeFile(portFileName, "12\r\n3\r\n30\r\n"));
  // The request has to be set before `startDriver`, because the trace is opened while the program
  // starts. Units connected before that call would belong to the earlier window.
  platform.setTraceRequested(true);
  startDriver();
  connectDescribed(1, descriptions[1]);
  markModified({1});
  platform.programFiles().failWrites();
  recordWhatHappens();
  // Three seconds of polling give the failing trace something to write before Exit is chosen.
  platform.advance(3s);

  triggerAction("Exit");
  EXPECT_EQ(asked, std::vector<std::string>{questions[1]});
  // The polls of those three seconds stand in the list as well, so only its end is compared.
  EXPECT_EQ(frameTexts(1).back(), saveFrame);
  EXPECT_FALSE(driver->isVisible());
  // The trace has to be closed in the end even though its lines could not be written.
  EXPECT_FALSE(platform.programFiles().traceIsOpen());
  platform.programFiles().failWrites(false);
  EXPECT_EQ(platform.programFiles().readFile(portFileName), "12\r\n3\r\n30\r\n");
}

TEST_F(ShutdownTest, ASaveThatCannotBeSentEndsExitsQuestionsButTheFileIsStillWritten) {
  const Ms start = connectAllUnits();
  openHiddenAbout();
  markModified({0, 2});
  // The port vanishes after the unit has connected, so the program still takes it for open and
  // learns of the loss only when it tries to save.
  port(0).portGone();
  recordWhatHappens();

  triggerAction("Exit");
  // Exit stops at unit 0; the closing sequence does not ask it again, and asks unit 2.
  EXPECT_EQ(asked, (std::vector<std::string>{questions[0], questions[2]}));
  EXPECT_EQ(aboutLoadedWhenAsked, (std::vector<bool>{true, true}));
  EXPECT_TRUE(port(0).writes().empty());
  // Unit 0 costs no time: unit 2 is saved at the start, by the closing sequence, and the one pause
  // after it accounts for the full 1000 ms.
  EXPECT_EQ(framesSent(2), (std::vector<TimedFrame>{{start, saveFrame}}));
  EXPECT_EQ(statusAtWrite, std::vector<std::string>{"Writing..."});
  EXPECT_EQ(platform.clock().now(), start + 1000ms);
  EXPECT_EQ(platform.programFiles().readFile(portFileName), portFileBytes);
  EXPECT_FALSE(driver->isVisible());
  expectAboutUnloaded();
}

TEST_F(ShutdownTest, ASaveThatCannotBeSentOnTheWayOutSkipsTheRestButClosesTheAboutWindow) {
  connectAllUnits();
  openHiddenAbout();
  markModified({0, 2});
  port(0).portGone();
  recordWhatHappens();

  driver->close();
  // Here the failure falls in the closing sequence itself, which gives up the remaining units, so
  // unit 2 is never asked about. When it falls in Exit's round, the closing sequence still follows
  // and asks.
  EXPECT_EQ(asked, std::vector<std::string>{questions[0]});
  EXPECT_TRUE(port(2).writes().empty());
  EXPECT_FALSE(driver->isVisible());
  expectAboutUnloaded();
  EXPECT_EQ(platform.programFiles().readFile(portFileName), std::nullopt);
}

// While a question is up time goes on, as in a modal box's own event loop.
TEST_F(ShutdownTest, TheTimersOfAUnitSavedByExitGoOnQuietlyWhileTheNextQuestionIsUp) {
  const Ms start = connectAllUnits();
  markModified({0, 1});
  // In order: OK saves unit 0, the first Cancel ends Exit's round at unit 1, and the second one
  // answers the same question from the closing sequence.
  queueAnswers({Ok, Cancel, Cancel});
  recordWhatHappens();
  // Takes the place of the callback set by `recordWhatHappens`, so it has to note the text itself.
  platform.messageBoxes().setOnShow([&](const ShownBox& box) {
    asked.push_back(box.text);
    // The text is noted first, so a size of 2 means that the second box is up now. The clock moves
    // during that one only; in the closing sequence the timers are already stopped.
    if (asked.size() == 2) platform.advance(5s);  // Exit's question about unit 1
  });

  triggerAction("Exit");
  EXPECT_EQ(asked, (std::vector<std::string>{questions[0], questions[1], questions[1]}));
  // Unit 0's port was closed after its save: its polls go nowhere, and no message is shown for them.
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{start, saveFrame}}));
  EXPECT_TRUE(port(0).refusedWrites().empty());
  EXPECT_EQ(platform.messageBoxes().shown().size(), 3u);
  // The other units went on polling meanwhile.
  EXPECT_FALSE(frameTexts(1).empty());
  // Units 1 and 2 still have their ports and timers during Exit's question, so their polls show
  // that the clock really ran for them.
  EXPECT_FALSE(frameTexts(2).empty());
  EXPECT_EQ(platform.programFiles().readFile(portFileName), portFileBytes);
  expectSilenceAfterwards();
}

TEST_F(ShutdownTest, TheClosingSequenceStopsEveryUnitsTimersBeforeItAsks) {
  const Ms start = connectAllUnits();
  markModified({1});
  recordWhatHappens();
  // Five seconds pass inside the question, long enough for a timer still running to send a poll,
  // which the empty lists for units 0 and 2 would reveal.
  platform.messageBoxes().setOnShow([&](const ShownBox&) { platform.advance(5s); });

  driver->close();
  EXPECT_TRUE(framesSent(0).empty());
  // The save follows the answer, 5000 ms after the start and with no poll before it; the pause
  // after it brings the end to 6000 ms.
  EXPECT_EQ(framesSent(1), (std::vector<TimedFrame>{{start + 5000ms, saveFrame}}));
  EXPECT_TRUE(framesSent(2).empty());
  EXPECT_EQ(platform.clock().now(), start + 6000ms);
  expectSilenceAfterwards();
}

class TraceClosingTest : public ShutdownTest, public ::testing::WithParamInterface<Path> {};

TEST_P(TraceClosingTest, TheTraceFileIsClosed) {
  platform.setTraceRequested(true);
  // Starts the program again with the request in force; the check that follows makes sure there is
  // an open trace to be closed, without which the test would prove nothing.
  startDriver();
  ASSERT_TRUE(platform.programFiles().traceIsOpen());
  leave(GetParam());
  EXPECT_FALSE(platform.programFiles().traceIsOpen());
}

INSTANTIATE_TEST_SUITE_P(Paths, TraceClosingTest, ::testing::Values(Path::Exit, Path::CloseBox),
                         [](const auto& info) { return info.param == Path::Exit ? "Exit" : "CloseBox"; });

}  // namespace
}  // namespace merovan::testing
