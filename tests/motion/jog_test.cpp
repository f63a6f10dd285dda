// Jogging with "UP" and "DOWN" and the three read-out buttons, driven by mouse and key events.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <string>
#include <tuple>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using unit::PanelButton;
using unit::UnitControls;

struct PanelButtonCase {
  const char* name;
  PanelButton* UnitControls::*control;
  const char* frame;  // sent on a press of a jog button, on a click of a read-out button
  friend void PrintTo(const PanelButtonCase& c, std::ostream* out) { *out << c.name; }
};

const PanelButtonCase up{"Up", &UnitControls::Command64, ":F1MUP00#"};
const PanelButtonCase down{"Down", &UnitControls::Command66, ":F2MDOW0#"};
const PanelButtonCase position{"Position", &UnitControls::Command67, ":F6ASKP0#"};
const PanelButtonCase temperature{"Temperature", &UnitControls::Command68, ":F5ASKT0#"};
const PanelButtonCase stepCount{"Step", &UnitControls::Command3, ":F8ASKS0#"};

const char* const stopFrame = ":F3STOP0#";

// After connectFully() at 100 ms the read-out asks every 500 ms from 600 ms on and ends at 4600 ms; the
// polls go out at 2150, 4150 and 6100 ms (the last one for the step count), and the next, for the
// position, is due at 8100 ms. So nothing is sent between 6100 and 8100 ms.
constexpr std::chrono::milliseconds quietMoment{7000};

class JogTest : public DriverTest {
 protected:
  PanelButton* button(const PanelButtonCase& which, core::UnitIndex u = 0) {
    return controls(u).*(which.control);
  }

  // Mouse events go to the window at a point, as the window system delivers them: Qt picks the widget
  // under the pointer for a press and sends the release to the widget the press went down on.
  QWindow* window() { return driver->windowHandle(); }
  QPoint inWindow(QWidget* widget) {
    return window()->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
  }
  void press(PanelButton* target, Qt::MouseButton mouseButton = Qt::LeftButton) {
    QTest::mousePress(window(), mouseButton, {}, inWindow(target));
  }
  void release(PanelButton* target, Qt::MouseButton mouseButton = Qt::LeftButton) {
    QTest::mouseRelease(window(), mouseButton, {}, inWindow(target));
  }
  void click(PanelButton* target) { QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(target)); }

  // Keys go to the window, which hands them to the focus widget, as typed.
  void focus(PanelButton* target) {
    driver->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(target->hasFocus()) << target->objectName().toStdString();
  }

  void connectAndWaitForAQuietMoment() {
    connectFully(0);
    platform.advanceTo(quietMoment);
    port(0).clearWrites();
  }

  void setReadoutColours(const QColor& colour) {
    for (QWidget* box : {controls(0).Text1, controls(0).Text2, controls(0).Text4})
      unit::setTextColour(box, colour);
  }
  bool jogActive(core::UnitIndex u = 0) { return core::isSet(unit(u).record.jogActive); }
};

std::string mouseButtonName(Qt::MouseButton mouseButton) {
  switch (mouseButton) {
    case Qt::LeftButton:
      return "Left";
    case Qt::MiddleButton:
      return "Middle";
    case Qt::RightButton:
      return "Right";
    default:
      return "Other";
  }
}

std::string keyName(Qt::Key key) {
  switch (key) {
    case Qt::Key_Space:
      return "Space";
    case Qt::Key_Return:
      return "Return";
    case Qt::Key_Enter:
      return "Enter";
    default:
      return "Other";
  }
}

class JogMouseButtonTest
    : public JogTest,
      public ::testing::WithParamInterface<std::tuple<PanelButtonCase, Qt::MouseButton>> {};

TEST_P(JogMouseButtonTest, PressSendsTheMoveAndReleaseTheStopWithAnyMouseButton) {
  const auto& [jog, mouseButton] = GetParam();
  connectAndWaitForAQuietMoment();
  press(button(jog), mouseButton);
  EXPECT_TRUE(jogActive());
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, jog.frame}}));

  platform.advanceTo(7500ms);
  EXPECT_TRUE(jogActive());
  release(button(jog), mouseButton);
  EXPECT_FALSE(jogActive());
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, jog.frame}, {7500ms, stopFrame}}));
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndMouseButtons, JogMouseButtonTest,
                         ::testing::Combine(::testing::Values(up, down),
                                            ::testing::Values(Qt::LeftButton, Qt::MiddleButton,
                                                              Qt::RightButton)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  mouseButtonName(std::get<1>(info.param));
                         });

struct ColourCase {
  PanelButtonCase jog;
  QColor afterPress;
  QColor afterRelease;
  friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.jog.name; }
};

class JogColourTest : public JogTest, public ::testing::WithParamInterface<ColourCase> {};

// Moving up makes the position and step read-outs stale at the press, moving down at the release;
// replies during the jog change their texts only.
TEST_P(JogColourTest, ReadoutsTurnBlackAndOnlyAReplyAfterTheReleaseTurnsThemWhite) {
  const ColourCase& c = GetParam();
  const UnitControls& panel = controls(0);
  connectAndWaitForAQuietMoment();
  setReadoutColours(unit::white);

  press(button(c.jog));
  EXPECT_EQ(unit::textColour(panel.Text1), c.afterPress);
  EXPECT_EQ(unit::textColour(panel.Text4), c.afterPress);

  reply(0, ":F601234#:F80001234#");
  EXPECT_EQ(panel.Text1->text(), "012.34 mm");
  EXPECT_EQ(panel.Text4->text(), "0001234");
  EXPECT_EQ(unit::textColour(panel.Text1), c.afterPress);
  EXPECT_EQ(unit::textColour(panel.Text4), c.afterPress);

  release(button(c.jog));
  EXPECT_EQ(unit::textColour(panel.Text1), c.afterRelease);
  EXPECT_EQ(unit::textColour(panel.Text4), c.afterRelease);

  reply(0, ":F601240#");
  EXPECT_EQ(unit::textColour(panel.Text1), unit::white);
  EXPECT_EQ(unit::textColour(panel.Text4), c.afterRelease);
  reply(0, ":F80001240#");
  EXPECT_EQ(unit::textColour(panel.Text4), unit::white);
  EXPECT_EQ(unit::textColour(panel.Text2), unit::white);  // the temperature read-out is never touched
}

INSTANTIATE_TEST_SUITE_P(Jogs, JogColourTest,
                         ::testing::Values(ColourCase{up, unit::black, unit::black},
                                           ColourCase{down, unit::white, unit::black}),
                         [](const auto& info) { return std::string(info.param.jog.name); });

TEST_F(JogTest, AReleaseWithThePointerDraggedOffTheButtonStillStops) {
  connectAndWaitForAQuietMoment();
  PanelButton* downButton = button(down);
  const QPoint outside = inWindow(controls(0).Text4);
  ASSERT_FALSE(downButton->rect().contains(downButton->mapFromGlobal(window()->mapToGlobal(outside))));

  press(downButton, Qt::LeftButton);
  QTest::mouseMove(window(), outside);
  platform.advanceTo(7500ms);
  QTest::mouseRelease(window(), Qt::LeftButton, {}, outside);

  EXPECT_FALSE(jogActive());
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, ":F2MDOW0#"}, {7500ms, stopFrame}}));
}

// A double click is two presses and two releases; the second press comes as a double-click event.
TEST_F(JogTest, ADoubleClickIsTwoJogs) {
  connectAndWaitForAQuietMoment();
  QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(button(up)));
  EXPECT_FALSE(jogActive());
  const std::vector<TimedFrame> expected{
      {7000ms, ":F1MUP00#"}, {7000ms, stopFrame}, {7000ms, ":F1MUP00#"}, {7000ms, stopFrame}};
  EXPECT_EQ(framesSent(0), expected);
}

class JogKeyTest : public JogTest,
                   public ::testing::WithParamInterface<std::tuple<PanelButtonCase, Qt::Key>> {};

TEST_P(JogKeyTest, TheKeyboardDoesNotJog) {
  const auto& [jog, key] = GetParam();
  connectAndWaitForAQuietMoment();
  ASSERT_NO_FATAL_FAILURE(focus(button(jog)));
  QTest::keyPress(window(), key);
  EXPECT_FALSE(jogActive());
  QTest::keyRelease(window(), key);
  EXPECT_FALSE(jogActive());
  EXPECT_TRUE(port(0).writes().empty());
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndKeys, JogKeyTest,
                         ::testing::Combine(::testing::Values(up, down),
                                            ::testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  keyName(std::get<1>(info.param));
                         });

class JogScheduleTest : public JogTest, public ::testing::WithParamInterface<PanelButtonCase> {};

TEST_P(JogScheduleTest, NoPollGoesOutWhileHeldAndTheCycleResumesTwoSecondsAfterTheRelease) {
  const PanelButtonCase& jog = GetParam();
  connectAndWaitForAQuietMoment();
  press(button(jog));
  // Sixteen poll periods: a cycle that went on silently would now be one step further.
  platform.advanceTo(39300ms);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, jog.frame}}));

  release(button(jog));
  platform.advanceTo(43300ms);
  // The position was due when the jog began; the temperature follows it.
  const std::vector<TimedFrame> expected{
      {7000ms, jog.frame}, {39300ms, stopFrame}, {41300ms, ":F6ASKP0#"}, {43300ms, ":F5ASKT0#"}};
  EXPECT_EQ(framesSent(0), expected);
}

TEST_P(JogScheduleTest, PressAndReleaseEachPushTheReadoutAndThePollBack) {
  const PanelButtonCase& jog = GetParam();
  connectFully(0);
  platform.advanceTo(1300ms);  // the read-out asked at 600 and 1100 ms
  port(0).clearWrites();

  press(button(jog));
  platform.advanceTo(1900ms);
  release(button(jog));
  platform.advanceTo(4000ms);
  // The read-out goes on during a jog, 500 ms after the press and then after the release; the poll comes
  // 2000 ms after the release, behind the read-out request of the same moment and its 50 ms pause.
  const std::vector<TimedFrame> expected{{1300ms, jog.frame},   {1800ms, ":FMDESCR#"}, {1900ms, stopFrame},
                                         {2400ms, ":FLSPCOM#"}, {2900ms, ":FGSPMAX#"}, {3400ms, ":F7ASKC0#"},
                                         {3900ms, ":FEASKGR#"}, {3950ms, ":F6ASKP0#"}};
  EXPECT_EQ(framesSent(0), expected);
}

INSTANTIATE_TEST_SUITE_P(Jogs, JogScheduleTest, ::testing::Values(up, down),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Input { Mouse, Space };

void PrintTo(Input input, std::ostream* out) {
  *out << (input == Input::Mouse ? "mouse" : "space bar");
}

class ReadoutButtonTest : public JogTest,
                          public ::testing::WithParamInterface<std::tuple<PanelButtonCase, Input>> {
 protected:
  void clickReadout() {
    const auto& [which, input] = GetParam();
    if (input == Input::Mouse) {
      click(button(which));
    } else {
      ASSERT_NO_FATAL_FAILURE(focus(button(which)));
      QTest::keyClick(window(), Qt::Key_Space);
    }
  }
};

TEST_P(ReadoutButtonTest, AsksAtOnceAndPushesTheReadoutAndThePollBack) {
  const PanelButtonCase& which = std::get<0>(GetParam());
  connectFully(0);
  platform.advanceTo(1300ms);
  port(0).clearWrites();
  setReadoutColours(unit::white);

  clickReadout();
  // Checked at once: a poll left unanswered later marks its read-out stale, which is not the button's doing.
  for (QWidget* box : {controls(0).Text1, controls(0).Text2, controls(0).Text4})
    EXPECT_EQ(unit::textColour(box), unit::white) << box->objectName().toStdString();
  platform.advanceTo(1800ms);  // the next read-out request was due at 1600 ms
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{1300ms, which.frame}, {1800ms, ":FMDESCR#"}}));

  // Polls from the click at 1300 ms on: 3300 (position), 5300 (temperature); the step count was due at
  // 7300 ms.
  platform.advanceTo(7000ms);
  port(0).clearWrites();
  clickReadout();
  platform.advanceTo(9100ms);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, which.frame}, {9000ms, ":F8ASKS0#"}}));

  EXPECT_FALSE(jogActive());
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndInputs, ReadoutButtonTest,
                         ::testing::Combine(::testing::Values(position, temperature, stepCount),
                                            ::testing::Values(Input::Mouse, Input::Space)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Input::Mouse ? "Mouse" : "Space");
                         });

TEST_F(JogTest, TracingWritesTheJogFramesAndNoReadoutRequest) {
  platform.setTraceRequested(true);
  platform.clock().setLocalTimeBase({2024, 3, 5, 9, 7, 3, 45});
  // The window of SetUp goes first: gone after the new one is built, it would unhook the ports from it.
  driver.reset();
  startDriver();
  connectAndWaitForAQuietMoment();
  const std::string before = platform.programFiles().readFile("LogFile.ini").value_or("");

  press(button(up));
  platform.advanceTo(7100ms);
  release(button(up));
  platform.advanceTo(7200ms);
  press(button(down), Qt::RightButton);
  platform.advanceTo(7300ms);
  release(button(down), Qt::RightButton);
  const std::string afterJogs = platform.programFiles().readFile("LogFile.ini").value_or("");
  ASSERT_EQ(afterJogs.substr(0, before.size()), before);
  EXPECT_EQ(afterJogs.substr(before.size()),
            "\":F1MUP00#       2024/3/5 9:7:10:45\"\r\n"
            "\":F3STOP0#       2024/3/5 9:7:10:145\"\r\n"
            "\":F2MDOW0#       2024/3/5 9:7:10:245\"\r\n"
            "\":F3STOP0#       2024/3/5 9:7:10:345\"\r\n");

  for (const PanelButtonCase& which : {position, temperature, stepCount}) click(button(which));
  ASSERT_EQ(frameTexts(0).size(), 7u);  // the four jog frames and the three requests
  EXPECT_EQ(platform.programFiles().readFile("LogFile.ini").value_or(""), afterJogs);
}

enum class PortLoss { Gone, Closed };

void PrintTo(PortLoss loss, std::ostream* out) {
  *out << (loss == PortLoss::Gone ? "port gone" : "port closed");
}

class JogLostPortTest : public JogTest, public ::testing::WithParamInterface<PortLoss> {};

TEST_P(JogLostPortTest, TheFlagStillFollowsTheMouseAndNothingIsWritten) {
  connectAndWaitForAQuietMoment();
  if (GetParam() == PortLoss::Gone) {
    port(0).portGone();  // a pulled cable: the port stays open, every write fails
  } else {
    port(0).close();
  }
  press(button(up), Qt::RightButton);
  EXPECT_TRUE(jogActive());
  platform.advanceTo(7500ms);
  release(button(up), Qt::RightButton);
  EXPECT_FALSE(jogActive());
  platform.advance(5s);
  EXPECT_TRUE(port(0).writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Losses, JogLostPortTest, ::testing::Values(PortLoss::Gone, PortLoss::Closed),
                         [](const auto& info) { return info.param == PortLoss::Gone ? "Gone" : "Closed"; });

TEST_F(JogTest, AJogActsOnTheUnitWhosePanelHoldsTheButton) {
  clickConnect(1, QStringLiteral("Port (COM6)"));
  reply(1, completeReadoutReplies());
  platform.advanceTo(quietMoment);
  port(1).clearWrites();

  press(button(up, 1));
  EXPECT_TRUE(jogActive(1));
  EXPECT_FALSE(jogActive(0));
  EXPECT_FALSE(jogActive(2));
  release(button(up, 1));
  EXPECT_FALSE(jogActive(1));
  EXPECT_EQ(framesSent(1), (std::vector<TimedFrame>{{7000ms, ":F1MUP00#"}, {7000ms, stopFrame}}));
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_TRUE(port(2).writes().empty());
}

}  // namespace
}  // namespace merovan::testing
