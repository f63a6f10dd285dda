// What reaches a unit's history from the real handlers: every reply whose value was read, none that
// failed, and the marks and gaps of motion, WRITE, compensation, silence, a lost line and connecting.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <vector>

#include "history/unit_history.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::history {
// How a failing comparison shows an entry.
static void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{" << entry.at.time_since_epoch().count() << " ms, kind " << static_cast<int>(entry.kind) << ", "
       << entry.value << "}";
}
}  // namespace merovan::history

namespace merovan::testing {
namespace {

using history::Entry;
using history::EntryKind;

class HandlersToHistoryTest : public DriverTest {
 protected:
  std::vector<Entry> entries(core::UnitIndex index = 0) {
    std::vector<Entry> kept;
    const auto& ring = unit(index).history.entries();
    for (std::size_t i = 0; i < ring.size(); ++i) kept.push_back(ring[i]);
    return kept;
  }
  /// The entries added since `count` were there.
  std::vector<Entry> entriesAfter(std::size_t count, core::UnitIndex index = 0) {
    std::vector<Entry> all = entries(index);
    return std::vector<Entry>(all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())),
                              all.end());
  }
  /// The events among them, the readings left out.
  std::vector<Entry> eventsAfter(std::size_t count, core::UnitIndex index = 0) {
    std::vector<Entry> events = entriesAfter(count, index);
    std::erase_if(events, [](const Entry& entry) { return history::isReading(entry.kind); });
    return events;
  }
  /// The test clock's UTC time at virtual time `at`.
  static history::UtcTime utcAt(std::chrono::milliseconds at) { return VirtualClock::defaultUtcBase + at; }
  history::UtcTime utcNow() { return platform.clock().utcNow(); }

  void pressAndRelease(QWidget* button) {
    QWindow* window = driver->windowHandle();
    const QPoint centre = window->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
  }
};

TEST_F(HandlersToHistoryTest, EveryReadReplyIsKeptWithItsUtcTime) {
  platform.advanceTo(40ms);
  clickConnect(0);
  reply(0, completeReadoutReplies());
  EXPECT_EQ(entries(), (std::vector<Entry>{{utcAt(40ms), 0, EntryKind::Connected}}));
  platform.advanceTo(7000ms);
  reply(0, ":F600300#");
  platform.advanceTo(7020ms);
  reply(0, ":F5+1250#");
  reply(0, ":F5-0125#");
  platform.advanceTo(7500ms);
  reply(0, ":F80001433#");
  QTest::mouseClick(controls(0).Command67, Qt::LeftButton);  // "position": the answer is kept as a poll's
  reply(0, ":F699999#");
  EXPECT_EQ(entriesAfter(1), (std::vector<Entry>{
                                 {utcAt(7000ms), 3.0, EntryKind::Position},
                                 {utcAt(7020ms), 12.5, EntryKind::Temperature},
                                 {utcAt(7020ms), -1.25, EntryKind::Temperature},
                                 {utcAt(7500ms), 1433, EntryKind::StepCount},
                                 {utcNow(), 999.99, EntryKind::Position},
                             }));
  // Each unit has a history of its own.
  EXPECT_TRUE(entries(1).empty());
  EXPECT_TRUE(entries(2).empty());
}

// A reply whose value cannot be read goes to the formatting recovery and leaves nothing in the history;
// nor does a temperature reply of a controller without a probe.
class UnreadReplyTest : public HandlersToHistoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadReplyTest, AddsNothing) {
  connectFully(0);
  platform.advanceTo(7000ms);
  reply(0, ":F600300#");
  const std::size_t before = entries().size();
  reply(0, GetParam());
  platform.advance(100ms);
  EXPECT_EQ(entriesAfter(before), std::vector<Entry>{});
}

INSTANTIATE_TEST_SUITE_P(Replies, UnreadReplyTest,
                         ::testing::Values(":F600X00#", ":F601#", ":F5+12X0#", ":F5+1#", ":F80001X33#",
                                           ":F8000#", ":F5-----#"));

TEST_F(HandlersToHistoryTest, MotionCommandsWritesAndCompensationAreMarked) {
  connectFully(0);
  answerPolls(0);
  const unit::UnitControls& c = controls(0);
  platform.advanceTo(7000ms);
  port(0).clearWrites();
  const std::size_t before = entries().size();
  pressAndRelease(c.Command64);  // UP held and let go: two frames, two marks
  platform.advanceTo(7100ms);
  QTest::keyClick(driver.get(), Qt::Key_Escape);
  platform.advanceTo(7200ms);
  c.Text8->setText(QStringLiteral("100"));
  QTest::mouseClick(c.Command4, Qt::LeftButton);  // Sync Absolute [step]
  platform.advanceTo(7300ms);
  c.Text15->setText(QStringLiteral("1"));
  QTest::mouseClick(c.Command13, Qt::LeftButton);  // GoTo Absolute [mm]
  ASSERT_EQ(frameTexts(0),
            (std::vector<std::string>{":F1MUP00#", ":F3STOP0#", ":F3STOP0#", ":FB0000100#", ":F90000478#"}));
  platform.advanceTo(8000ms);
  c.Check3->setChecked(true);
  QTest::mousePress(c.Command7, Qt::LeftButton);  // WRITE, compensation on
  QTest::mouseRelease(c.Command7, Qt::LeftButton);
  const std::chrono::milliseconds writtenAt = 8000ms;
  reply(0, ":F710022#");  // the read-out after it: on, as written
  platform.advanceTo(20000ms);
  reply(0, ":F710002#");  // switched off by something else
  EXPECT_EQ(eventsAfter(before), (std::vector<Entry>{
                                     {utcAt(7000ms), 0, EntryKind::Move},
                                     {utcAt(7000ms), 0, EntryKind::Move},
                                     {utcAt(7100ms), 0, EntryKind::Move},
                                     {utcAt(7200ms), 0, EntryKind::Move},
                                     {utcAt(7300ms), 0, EntryKind::Move},
                                     {utcAt(writtenAt), 0, EntryKind::SettingsWritten},
                                     {utcAt(writtenAt), 0, EntryKind::CompensationOn},
                                     {utcAt(20000ms), 0, EntryKind::CompensationOff},
                                 }));
}

// A command the user gives and the controller never gets is no mark: the port has gone.
TEST_F(HandlersToHistoryTest, ACommandThatIsNotSentIsNoMarkAndTheLostLineIsAGap) {
  connectFully(0);
  platform.advanceTo(7000ms);
  port(0).clearWrites();
  const std::size_t before = entries().size();
  port(0).portGone();
  pressAndRelease(controls(0).Command64);
  EXPECT_EQ(frameTexts(0), std::vector<std::string>{});
  platform.advance(1ms);  // the port tells of the lost line at the clock's next event, due at once
  EXPECT_EQ(entriesAfter(before), (std::vector<Entry>{{utcAt(7000ms), 0, EntryKind::LineLost}}));
}

// Polls 2150, 4150, 6100 and 8100 ms after a connect at 100 ms go unanswered: the third missed one, at
// 8100 ms, tells of the silence. Connecting again starts a new stretch of line.
TEST_F(HandlersToHistoryTest, SilenceAndANewConnectionAreGaps) {
  connectFully(0);
  const std::size_t before = entries().size();
  platform.advanceTo(9000ms);
  EXPECT_EQ(entriesAfter(before), (std::vector<Entry>{{utcAt(8100ms), 0, EntryKind::NotAnswering}}));
  QTest::mouseClick(controls(0).Command6, Qt::LeftButton);  // Disconnect
  platform.advanceTo(9500ms);
  clickConnect(0);
  EXPECT_EQ(entriesAfter(before), (std::vector<Entry>{{utcAt(8100ms), 0, EntryKind::NotAnswering},
                                                      {utcAt(9500ms), 0, EntryKind::Connected}}));
}

}  // namespace
}  // namespace merovan::testing
