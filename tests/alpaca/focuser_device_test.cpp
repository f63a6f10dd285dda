// The focuser device on merovan-sim over a pseudo-terminal, called as the HTTP side calls it, on the
// real event loop: connecting, every member with good and bad values, moves, halts, compensation, the
// port lock, a pulled line, a silent controller, and the line carrying only the session's own polls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "error_numbers.h"
#include "focuser_device.h"
#include "platform/qt/handler_gate.h"
#include "platform/qt/qt_serial_port.h"
#include "sim_process.h"

namespace merovan::alpaca::testing {
namespace {

using namespace std::chrono_literals;
using sim::testing::fileText;
using sim::testing::generousWait;
using sim::testing::SimProcess;
using sim::testing::TempRuntimeFolder;
using sim::testing::TerminalNumberHold;
using RealClock = std::chrono::steady_clock;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The simulator's fresh controller.
constexpr int maxStep = 14323;
// 14323 / 2 rounded down. The simulator starts here, so a move to 8000 runs upwards and one to
// 7000 runs downwards.
constexpr int middle = 7161;

/// Runs the event loop until `done` holds or the generous wait has passed; whether it held.
bool waitUntil(const std::function<bool()>& done) {
  // The steady clock keeps the deadline right when the system time is set during a run.
  const auto deadline = RealClock::now() + generousWait;
  while (!done()) {
    // The deadline is looked at after `done` has failed, so a condition that comes true during the
    // last 10 ms still counts. A condition that already holds on entry returns true without
    // handling a single event.
    if (RealClock::now() > deadline) return false;
    QEventLoop loop;
    // This timer is what ends `exec()`. Without it the loop would block, and `done` would not be
    // asked again. The device's serial input and timers are served while the loop runs, so nothing
    // progresses between two passes.
    QTimer::singleShot(10ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

/// Runs the event loop for about `duration`, for what must not happen meanwhile.
void runFor(std::chrono::milliseconds duration) {
  // The wait is real time and the device goes on working meanwhile. A test that expects silence
  // needs this before it reads the log, or it would pass before a stray frame had time to appear.
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

// One line of the simulator's log that records a received frame. The times share one clock, so
// their differences mean something even when the test process itself was delayed.
struct SimFrame {
  long atMs;  ///< by the simulator's own clock
  std::string text;
};

// The members are destroyed in reverse order: first the device, then the simulator, then the
// folder with the log. Keep the declarations in this order, so that the device never outlives the
// line it talks on.
class FocuserDeviceTest : public ::testing::Test {
 protected:
  // Puts the log option in front of the test's own arguments, because the frame checks read that
  // log. A missing device path is recorded as a failure, but the process object is still returned.
  std::unique_ptr<SimProcess> startSim(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--no-register", "--log", folder_.file("sim.log").string()});
    auto sim = std::make_unique<SimProcess>(arguments);
    EXPECT_FALSE(sim->devicePath().empty());
    return sim;
  }
  // Must be called while the device is not connected, since `setPortPath` refuses otherwise. A
  // second call starts the new simulator before the assignment destroys the old one, and both
  // write to the same log path, so a test that restarts has to remove the old log first.
  void useSim(std::vector<std::string> arguments = {}) {
    sim_ = startSim(std::move(arguments));
    ASSERT_TRUE(device_.setPortPath(sim_->devicePath()));
  }

  // Builds the call by the HTTP side's naming rule: query names of a GET match in any case, form
  // names of a PUT must match exactly. The outcome is returned undecided, for the tests that
  // expect a bad request.
  DeviceOutcome outcome(Verb verb, const std::string& member, Pairs pairs = {}) {
    return device_.call({.member = member,
                         .verb = verb,
                         .parameters = {.pairs = std::move(pairs), .namesIgnoreCase = verb == Verb::Get}});
  }
  // For calls that must be understood. A bad request is reported as a failure and becomes error
  // number -1, so that the caller's comparison with 0 fails too and `std::get` is not asked for
  // the alternative that isn't there, which would throw.
  DeviceAnswer answer(Verb verb, const std::string& member, Pairs pairs = {}) {
    DeviceOutcome result = outcome(verb, member, std::move(pairs));
    if (const auto* bad = std::get_if<BadRequest>(&result)) {
      ADD_FAILURE() << member << ": a bad request: " << bad->text;
      return {.errorNumber = -1};
    }
    return std::get<DeviceAnswer>(result);
  }
  DeviceAnswer get(const std::string& member) { return answer(Verb::Get, member); }
  DeviceAnswer put(const std::string& member, Pairs pairs = {}) {
    return answer(Verb::Put, member, std::move(pairs));
  }
  /// A GET that must succeed, and its value.
  QJsonValue value(const std::string& member) {
    // A missing value becomes Undefined, which is unequal to every value the tests compare with,
    // and the failure has been recorded by then.
    const DeviceAnswer got = get(member);
    EXPECT_EQ(got.errorNumber, 0) << member << ": " << got.errorMessage;
    EXPECT_TRUE(got.value.has_value()) << member;
    return got.value.value_or(QJsonValue(QJsonValue::Undefined));
  }
  // A failed read yields false here and -1 in `number`. A wait for `!flag(...)` therefore ends at
  // once on an error instead of running out its time, and the test still fails through the
  // expectations in `value`.
  bool flag(const std::string& member) { return value(member).toBool(); }
  double number(const std::string& member) { return value(member).toDouble(-1); }

  // Needs a port path set before. The assertions here leave this helper but not the test that
  // called it.
  void connectDevice() {
    const DeviceAnswer connected = put("connect");
    ASSERT_EQ(connected.errorNumber, 0) << connected.errorMessage;
    // Connecting turns false on failure as well as on success, so the end of the wait proves
    // nothing by itself; `connected` has to be read afterwards.
    ASSERT_TRUE(waitUntil([this] { return !flag("connecting"); }));
    ASSERT_TRUE(flag("connected"));
  }
  // Checks that the move was accepted, not that it has arrived. Follow it with `standing()` where
  // the end position matters.
  void moveTo(int position) {
    const DeviceAnswer moved = put("move", {{"Position", std::to_string(position)}});
    ASSERT_EQ(moved.errorNumber, 0) << moved.errorMessage;
  }
  /// Waits until the focuser stands; where it stands.
  double standing() {
    // EXPECT instead of ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. After a timeout the position is still read, and the failure stays recorded.
    EXPECT_TRUE(waitUntil([this] { return !flag("ismoving"); }));
    return number("position");
  }

  // Rereads the whole log at each call and keeps the lines that hold both " rx " and " ms ".
  // Indexes into the result stay valid as long as the log only grows, which is how the tests use
  // `size()` as a mark.
  std::vector<SimFrame> framesCarriedOut() {
    std::vector<SimFrame> frames;
    std::istringstream lines(fileText(folder_.file("sim.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t ms = line.find(" ms ");
      if (line.find(" rx ") == std::string::npos || ms == std::string::npos) continue;
      // The time is the word before " ms ", the frame is the last word. For a line such as "1234
      // ms rx :F8ASKS0#", `ms` is 4 and no space comes before it, so `rfind` gives npos, npos + 1
      // wraps to 0, and `stol` reads 1234 from the start of the line.
      frames.push_back(
          {std::stol(line.substr(line.rfind(' ', ms - 1) + 1)), line.substr(line.rfind(' ') + 1)});
    }
    return frames;
  }
  // `from` is a number of frames, normally the size of `framesCarriedOut()` taken before the step
  // under test. A mark at or past the end gives an empty list.
  std::vector<std::string> frameTexts(std::size_t from = 0) {
    std::vector<std::string> texts;
    const std::vector<SimFrame> frames = framesCarriedOut();
    for (std::size_t i = from; i < frames.size(); ++i) texts.push_back(frames[i].text);
    return texts;
  }
  // Compares whole frames, so the terminating '#' and the padding zeros have to be in `frame` as
  // well.
  long count(const std::string& frame, std::size_t from = 0) {
    const std::vector<std::string> texts = frameTexts(from);
    return std::count(texts.begin(), texts.end(), frame);
  }
  /// Every frame carried out from `from` on is one of the rest polls.
  void expectOnlyPollsFrom(std::size_t from) {
    // An empty range passes. Callers must let time go by, or wait for a poll, before they ask, or
    // the check says nothing.
    for (const std::string& frame : frameTexts(from))
      EXPECT_TRUE(frame == ":F8ASKS0#" || frame == ":F5ASKT0#") << "only the polls, not " << frame;
  }

  TempRuntimeFolder folder_;
  std::unique_ptr<SimProcess> sim_;
  FocuserDevice device_{0};
};

TEST_F(FocuserDeviceTest, ConnectsAndAnswersEveryMemberFromTheController) {
  // The temperature is given on the command line so that the readings below have a known value to
  // be compared with, within 0.3 degrees.
  useSim({"--temperature", "-3.5", "--drift", "0"});
  EXPECT_FALSE(flag("connected"));
  EXPECT_FALSE(flag("connecting"));
  const DeviceAnswer connect = put("connect");
  EXPECT_EQ(connect.errorNumber, 0) << connect.errorMessage;
  EXPECT_FALSE(connect.value.has_value());
  // It returns at once, still connecting: nothing has been answered yet.
  EXPECT_TRUE(flag("connecting"));
  // The two flags are never true together in this sequence: connecting alone first, then connected
  // alone.
  EXPECT_FALSE(flag("connected"));
  ASSERT_TRUE(waitUntil([this] { return !flag("connecting"); }));
  EXPECT_TRUE(flag("connected"));
  EXPECT_TRUE(device_.isConnected());
  // The refusal must also leave the old path in place, which the next line reads back.
  EXPECT_FALSE(device_.setPortPath("/dev/null")) << "the port stays while connected";
  EXPECT_EQ(device_.portPath(), sim_->devicePath());

  struct Expected {
    const char* member;
    QJsonValue value;
  };
  // These are compared exactly, without a tolerance. A hundredth of a millimetre is 10
  // micrometres, so 0.2094 of it is 2.094 micrometres, the unit of StepSize. The largest increment
  // equals the largest step, so one move may cross the whole travel.
  const Expected expected[] = {
      {"absolute", true},
      {"ismoving", false},
      {"maxstep", maxStep},
      {"maxincrement", maxStep},
      {"position", middle},
      // 0.2094 hundredths of a millimetre per step.
      {"stepsize", 2.094},
      {"tempcomp", false},
      {"tempcompavailable", true},
      {"interfaceversion", 4},
      {"driverversion", MEROVAN_MAJOR_MINOR_VERSION},
      {"name", "Merovan Focuser 0"},
      {"description", "Merovan focuser controller"},
      {"supportedactions", QJsonArray{}},
      {"connected", true},
  };
  for (const Expected& e : expected) EXPECT_EQ(value(e.member), e.value) << e.member;
  EXPECT_NEAR(number("temperature"), -3.5, 0.3);
  EXPECT_TRUE(value("driverinfo").toString().contains(MEROVAN_VERSION))
      << value("driverinfo").toString().toStdString();
  EXPECT_EQ(device_.name(), "Merovan Focuser 0");

  // The order of the entries is part of the check, as they are read by index. The count of four
  // holds for a controller with a temperature probe; without one there are three.
  const QJsonArray state = value("devicestate").toArray();
  ASSERT_EQ(state.size(), 4);
  EXPECT_EQ(state[0].toObject(), (QJsonObject{{"Name", "IsMoving"}, {"Value", false}}));
  EXPECT_EQ(state[1].toObject(), (QJsonObject{{"Name", "Position"}, {"Value", middle}}));
  EXPECT_EQ(state[2].toObject()["Name"], "Temperature");
  EXPECT_NEAR(state[2].toObject()["Value"].toDouble(), -3.5, 0.3);
  EXPECT_EQ(state[3].toObject()["Name"], "TimeStamp");
  // Parsing proves the format but would accept a local time too, which is why the trailing Z is
  // checked separately.
  EXPECT_TRUE(QDateTime::fromString(state[3].toObject()["Value"].toString(), Qt::ISODateWithMs).isValid());
  EXPECT_TRUE(state[3].toObject()["Value"].toString().endsWith('Z')) << "in UTC";

  // The unsupported ones refuse by their own numbers; Connected=true again changes nothing.
  EXPECT_EQ(put("action", {{"Action", "Park"}, {"Parameters", ""}}).errorNumber,
            errors::actionNotImplemented);
  // The raw command is a real stop frame, so if any of the three passed it on, it would be found
  // in the log by the count at the end of the test.
  for (const char* member : {"commandblind", "commandbool", "commandstring"})
    EXPECT_EQ(put(member, {{"Command", ":F3STOP0#"}, {"Raw", "true"}}).errorNumber, errors::notImplemented)
        << member;
  EXPECT_EQ(put("connected", {{"Connected", "True"}}).errorNumber, 0);
  EXPECT_TRUE(flag("connected"));
  EXPECT_EQ(count(":F3STOP0#"), 0) << "no raw command reached the line";
}

// A call and a name for it in failure messages. `PrintTo` is a friend defined inside the struct,
// which lets GoogleTest find it through the argument's type.
struct BadCall {
  const char* name;
  Verb verb;
  const char* member;
  Pairs pairs;
  friend void PrintTo(const BadCall& c, std::ostream* out) { *out << c.name; }
};

// Read while disconnected, so that a refusal for want of the controller would show instead.
TEST_F(FocuserDeviceTest, CallsItCannotUnderstandAreBadRequestsConnectedOrNot) {
  // Each row has one thing wrong. "move with pOSITION" carries the good value 100, for example, so
  // the casing of the name is the one possible ground for refusing it.
  const BadCall calls[] = {
      {"unknown member", Verb::Get, "focus", {}},
      {"member not in lower case", Verb::Get, "Position", {}},
      {"member of another device type", Verb::Get, "rightascension", {}},
      {"GET on move", Verb::Get, "move", {{"Position", "100"}}},
      {"GET on halt", Verb::Get, "halt", {}},
      {"GET on connect", Verb::Get, "connect", {}},
      {"GET on disconnect", Verb::Get, "disconnect", {}},
      {"GET on action", Verb::Get, "action", {{"Action", "x"}}},
      {"GET on commandblind", Verb::Get, "commandblind", {}},
      {"PUT on position", Verb::Put, "position", {{"Position", "100"}}},
      {"PUT on ismoving", Verb::Put, "ismoving", {}},
      {"PUT on maxstep", Verb::Put, "maxstep", {}},
      {"PUT on temperature", Verb::Put, "temperature", {}},
      {"PUT on tempcompavailable", Verb::Put, "tempcompavailable", {}},
      {"PUT on connecting", Verb::Put, "connecting", {}},
      {"PUT on name", Verb::Put, "name", {}},
      {"PUT on devicestate", Verb::Put, "devicestate", {}},
      {"PUT on interfaceversion", Verb::Put, "interfaceversion", {}},
      {"move without Position", Verb::Put, "move", {}},
      {"move with pOSITION", Verb::Put, "move", {{"pOSITION", "100"}}},
      {"tempcomp with tEMPcOMP", Verb::Put, "tempcomp", {{"tEMPcOMP", "true"}}},
      {"connected without Connected", Verb::Put, "connected", {{"ClientID", "1"}}},
      {"connected with connected", Verb::Put, "connected", {{"connected", "true"}}},
      {"action without Action", Verb::Put, "action", {{"Parameters", ""}}},
  };
  // The assertion leaves the lambda at the first row that is not a bad request, since `bad` would
  // be null there. The test itself goes on to the next round.
  const auto expectAllBad = [&](const char* when) {
    for (const BadCall& c : calls) {
      const DeviceOutcome result = outcome(c.verb, c.member, c.pairs);
      const auto* bad = std::get_if<BadRequest>(&result);
      ASSERT_NE(bad, nullptr) << c.name << " " << when;
      EXPECT_FALSE(bad->text.empty()) << c.name;
    }
  };
  // The device has no port path yet. The understanding of a call must come before the question of
  // a connection, or a row such as the move without Position would answer with a not-connected
  // error instead.
  expectAllBad("before any port");
  useSim();
  connectDevice();
  expectAllBad("while connected");
  // A target is sent as F9 and seven digits, so a move to 100 would appear as ":F90000100#".
  EXPECT_FALSE(device_.isConnected() && count(":F90000100#") > 0) << "no move went out";
}

TEST_F(FocuserDeviceTest, ValuesThatCannotBeReadAreInvalidAndSendNothing) {
  useSim();
  connectDevice();
  // The mark is taken once a temperature request has been logged, so that requests made while
  // connecting are not mistaken for the effect of a refused value.
  ASSERT_TRUE(waitUntil([this] { return count(":F5ASKT0#") >= 1; }));
  const std::size_t before = framesCarriedOut().size();
  struct Case {
    const char* member;
    const char* parameter;
    const char* value;
  };
  // 2147483648 is one more than a signed 32-bit integer holds, while 2147483647 is a readable
  // target and is clamped in the limits test. "1e3" and " 500" are refused although a lenient
  // parser would read 1000 and 500.
  const Case cases[] = {
      {"connected", "Connected", ""},
      {"connected", "Connected", "123456"},
      {"connected", "Connected", "asdqwe"},
      {"connected", "Connected", "1"},
      {"tempcomp", "TempComp", ""},
      {"tempcomp", "TempComp", "on"},
      {"move", "Position", ""},
      {"move", "Position", "abc"},
      {"move", "Position", "1.5"},
      {"move", "Position", "1e3"},
      {"move", "Position", "2147483648"},
      {"move", "Position", " 500"},
  };
  for (const Case& c : cases) {
    const DeviceAnswer refused = put(c.member, {{c.parameter, c.value}});
    EXPECT_EQ(refused.errorNumber, errors::invalidValue) << c.member << "=" << c.value;
    // The message must quote the value as it came: 'abc' for abc, and '' for an empty value.
    EXPECT_NE(refused.errorMessage.find(std::string("'") + c.value + "'"), std::string::npos)
        << c.member << "=" << c.value << ": " << refused.errorMessage;
  }
  // Accepted in any casing, each already what the controller holds, so nothing to send.
  for (const auto& [parameter, text] :
       {std::pair{"Connected", "TRUE"}, std::pair{"Connected", "tRUE"}, std::pair{"TempComp", "FALSE"}}) {
    // Turning `parameter` into a string makes this a comparison of text; two `const char*` would
    // be compared by address.
    const DeviceAnswer taken =
        put(std::string(parameter) == "Connected" ? "connected" : "tempcomp", {{parameter, text}});
    EXPECT_EQ(taken.errorNumber, 0) << parameter << "=" << text << ": " << taken.errorMessage;
  }
  EXPECT_TRUE(flag("connected"));
  EXPECT_FALSE(flag("ismoving"));
  // Time for a wrongly sent frame to reach the log, since the calls return before anything is
  // carried out.
  runFor(500ms);
  expectOnlyPollsFrom(before);
}

TEST_F(FocuserDeviceTest, MembersThatNeedTheControllerAreNotConnectedWhileItIsNot) {
  // `devicestate` belongs here because its entries are read from the controller too.
  const char* needing[] = {"devicestate", "ismoving", "maxincrement",      "maxstep",    "position",
                           "stepsize",    "tempcomp", "tempcompavailable", "temperature"};
  // Used before the first connect and after a disconnect. Both have to give the plain
  // not-connected error, because a disconnect that was asked for is no failure of the port or the
  // line.
  const auto expectNotConnected = [&](const char* when) {
    for (const char* member : needing) {
      const DeviceAnswer refused = get(member);
      EXPECT_EQ(refused.errorNumber, errors::notConnected) << member << " " << when;
      EXPECT_FALSE(refused.value.has_value()) << member;
      EXPECT_FALSE(refused.errorMessage.empty()) << member;
    }
    EXPECT_EQ(put("move", {{"Position", "100"}}).errorNumber, errors::notConnected) << when;
    EXPECT_EQ(put("halt").errorNumber, errors::notConnected) << when;
    EXPECT_EQ(put("tempcomp", {{"TempComp", "true"}}).errorNumber, errors::notConnected) << when;
    // These need no controller.
    EXPECT_FALSE(flag("connected")) << when;
    EXPECT_FALSE(flag("connecting")) << when;
    EXPECT_TRUE(flag("absolute")) << when;
    EXPECT_EQ(number("interfaceversion"), 4) << when;
    EXPECT_EQ(value("name"), "Merovan Focuser 0") << when;
  };
  expectNotConnected("before the first connect");
  useSim();
  connectDevice();
  // Taken before the disconnect, so a frame sent by the disconnect itself would also break the
  // comparison below.
  const std::size_t connectedFrames = framesCarriedOut().size();
  EXPECT_EQ(put("disconnect").errorNumber, 0);
  expectNotConnected("after a disconnect");
  EXPECT_EQ(put("connected", {{"Connected", "false"}}).errorNumber, 0) << "a second disconnect is no error";
  // Accepting a path shows that the device counts as disconnected already, without the event loop
  // having run.
  EXPECT_TRUE(device_.setPortPath(sim_->devicePath()));
  // Longer than the 2 s between two rest polls, so a session that was still polling would have
  // added at least one frame.
  runFor(2500ms);
  EXPECT_EQ(framesCarriedOut().size(), connectedFrames) << "nothing more is polled";
  // The port is free again.
  platform::qt::QtSerialPort window(std::make_shared<platform::qt::HandlerGate>());
  // Opening takes the same lock as the device, so it succeeds only if the disconnect has let the
  // port go.
  window.setPort({.comNumber = 0, .devicePath = sim_->devicePath()});
  EXPECT_TRUE(window.open());
}

TEST_F(FocuserDeviceTest, AMoveIsMovingFromTheCallUntilItStandsAtItsTarget) {
  useSim();
  connectDevice();
  moveTo(8000);
  // Before the event loop has run once: the call returned at once and the move is under way.
  EXPECT_TRUE(flag("ismoving"));
  bool seenBetween = false;
  ASSERT_TRUE(waitUntil([&] {
    const double at = number("position");
    // No event is handled between the two reads, so position and `ismoving` belong to the same
    // moment. The result is latched, because one sight of the focuser moving strictly between 7161
    // and 8000 is enough.
    if (at > middle && at < 8000) seenBetween = seenBetween || flag("ismoving");
    return !flag("ismoving");
  }));
  EXPECT_TRUE(seenBetween) << "moving while the position was between";
  EXPECT_EQ(number("position"), 8000);
  EXPECT_EQ(count(":F90008000#"), 1);
}

TEST_F(FocuserDeviceTest, AMoveBeyondEitherLimitStopsAtTheLimit) {
  useSim();
  connectDevice();
  struct Case {
    int target;
    double end;
    const char* frame;
  };
  // From the middle the targets lead to 0, 14323, 0 and 14323, so each case really travels. The
  // lowest int is written as a difference because 2147483648 does not fit an int and the minus
  // sign is applied after the literal is read.
  for (const Case& c : {Case{-10, 0, ":F90000000#"}, Case{maxStep + 10, maxStep, ":F90014323#"},
                        Case{-2147483647 - 1, 0, ":F90000000#"}, Case{2147483647, maxStep, ":F90014323#"}}) {
    // The third and fourth cases send the same frames as the first two. Without a mark for each
    // case their counts would be 2.
    const std::size_t before = framesCarriedOut().size();
    const DeviceAnswer moved = put("move", {{"Position", std::to_string(c.target)}});
    EXPECT_EQ(moved.errorNumber, 0) << c.target << ": " << moved.errorMessage;
    EXPECT_EQ(standing(), c.end) << c.target;
    EXPECT_EQ(count(c.frame, before), 1) << c.target;
  }
}

TEST_F(FocuserDeviceTest, HaltDuringAMoveStopsShortOfTheTarget) {
  useSim();
  connectDevice();
  moveTo(14000);
  // Past 7500 the focuser has clearly left 7161 and still has a long way to 14000, which leaves
  // room for the halt to take effect before the target.
  ASSERT_TRUE(waitUntil([this] { return number("position") > 7500; }));
  EXPECT_EQ(put("halt").errorNumber, 0);
  // The focuser ramps down: still moving right after the call.
  EXPECT_TRUE(flag("ismoving"));
  const double stood = standing();
  EXPECT_GT(stood, 7500);
  EXPECT_LT(stood, 14000);
  EXPECT_EQ(count(":F3STOP0#"), 1);
  // It stands there, by the polls that follow.
  const std::size_t before = framesCarriedOut().size();
  // Positions shown so far could stem from the halt itself. A step count request logged after the
  // mark brings a new reading from the standing controller.
  ASSERT_TRUE(waitUntil([&] { return count(":F8ASKS0#", before) >= 1; }));
  // The log shows that the request has arrived, not that the answer is back. The pause lets the
  // device read it before the comparison.
  runFor(100ms);
  EXPECT_EQ(number("position"), stood);
}

TEST_F(FocuserDeviceTest, ASecondMoveWhileMovingHeadsForTheNewTarget) {
  useSim();
  connectDevice();
  moveTo(14000);
  ASSERT_TRUE(waitUntil([this] { return number("position") > 7500; }));
  // 7000 lies behind the focuser, so it has to turn round. `ismoving` must stay true through the
  // turn, or `standing()` would return early with some other position.
  moveTo(7000);
  EXPECT_TRUE(flag("ismoving"));
  EXPECT_EQ(standing(), 7000);
  EXPECT_EQ(count(":F90014000#"), 1);
  EXPECT_EQ(count(":F90007000#"), 1);
  EXPECT_EQ(count(":F3STOP0#"), 0) << "retargeted, not stopped";
}

TEST_F(FocuserDeviceTest, TempCompIsTheControllersCompensationAndAMoveWaitsForItsWrite) {
  useSim();
  connectDevice();
  EXPECT_FALSE(flag("tempcomp"));
  ASSERT_EQ(put("tempcomp", {{"TempComp", "true"}}).errorNumber, 0);
  EXPECT_TRUE(flag("tempcomp")) << "shown at once";
  // A move taken while the settings are being written goes after the write and its read-out.
  moveTo(7500);
  EXPECT_TRUE(flag("ismoving"));
  EXPECT_EQ(standing(), 7500);
  EXPECT_TRUE(flag("tempcomp"));
  const std::vector<std::string> frames = frameTexts();
  // The write that turns compensation on and the one that turns it off differ in the last digit, 2
  // against 0.
  const auto written = std::find(frames.begin(), frames.end(), ":F011002#");
  ASSERT_NE(written, frames.end()) << "model 1, coefficient 0.100 as held, compensation on";
  const auto moved = std::find(frames.begin(), frames.end(), ":F90007500#");
  ASSERT_NE(moved, frames.end());
  // Both iterators point into the same vector, so their order is the order in which the frames
  // reached the controller.
  EXPECT_LT(written, moved);
  // The search covers the frames from the write up to the move and returns `moved` when it finds
  // nothing.
  EXPECT_NE(std::find(written, moved, ":F8ASKS1#"), moved) << "the read-out after the write came first";

  // A move with compensation on, then off again.
  moveTo(7300);
  EXPECT_EQ(standing(), 7300);
  ASSERT_EQ(put("tempcomp", {{"TempComp", "false"}}).errorNumber, 0);
  EXPECT_FALSE(flag("tempcomp"));
  ASSERT_TRUE(waitUntil([this] { return count(":F011000#") == 1; }));
  // Settings were also read out after the earlier write. The mark keeps those requests out of the
  // count below.
  const std::size_t before = framesCarriedOut().size();
  ASSERT_TRUE(waitUntil([&] { return count(":F8ASKS1#", before) == 1; }));
  // Lets the answer to the read-out arrive, so that the flag is checked against what the
  // controller reported and not against the value just put.
  runFor(300ms);
  EXPECT_FALSE(flag("tempcomp")) << "as read back";
  EXPECT_EQ(count(":F011002#"), 1);
}

TEST_F(FocuserDeviceTest, AControllerWithoutAProbeHasNoTemperatureAndNoCompensation) {
  useSim({"--no-sensor"});
  connectDevice();
  EXPECT_FALSE(flag("tempcompavailable"));
  EXPECT_FALSE(flag("tempcomp"));
  const DeviceAnswer temperature = get("temperature");
  // The temperature exists as a member but has no value, hence this number and not the
  // not-implemented one that turning compensation on gets.
  EXPECT_EQ(temperature.errorNumber, errors::valueNotSet);
  EXPECT_NE(temperature.errorMessage.find("no temperature probe"), std::string::npos)
      << temperature.errorMessage;
  EXPECT_EQ(put("tempcomp", {{"TempComp", "true"}}).errorNumber, errors::notImplemented);
  // Asking for the state that already holds is accepted even without a probe.
  EXPECT_EQ(put("tempcomp", {{"TempComp", "false"}}).errorNumber, 0);
  EXPECT_FALSE(flag("tempcomp"));
  const QJsonArray state = value("devicestate").toArray();
  // The temperature entry is left out altogether instead of being present without a value.
  ASSERT_EQ(state.size(), 3);
  for (const QJsonValue& item : state) EXPECT_NE(item.toObject()["Name"], "Temperature");
  runFor(300ms);
  // ":F0" begins the settings write, so neither the refused nor the accepted `tempcomp` call may
  // have produced one.
  for (const std::string& frame : frameTexts()) EXPECT_FALSE(frame.starts_with(":F0")) << frame;
}

TEST_F(FocuserDeviceTest, APortThatCannotBeHadIsRefusedAtOnceAndNothingIsSent) {
  useSim();
  {
    // Another program's lock on the device, as the window's serial port and the INDI driver take it.
    const int other = ::open(sim_->devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file description, so it stands in the way of another open
    // of the device even within this one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const DeviceAnswer refused = put("connect");
    EXPECT_EQ(refused.errorNumber, errors::portUnavailable);
    EXPECT_NE(refused.errorMessage.find(sim_->devicePath() + " is in use by another program"),
              std::string::npos)
        << refused.errorMessage;
    EXPECT_FALSE(flag("connecting"));
    EXPECT_FALSE(flag("connected"));
    // The reason of the failed connect is kept: later calls answer with it and not with the plain
    // not-connected error.
    EXPECT_EQ(get("position").errorNumber, errors::portUnavailable) << "the next calls tell why";
    ::close(other);
  }
  {
    // The window itself, which also holds the terminal's exclusive mode.
    platform::qt::QtSerialPort window(std::make_shared<platform::qt::HandlerGate>());
    window.setPort({.comNumber = 0, .devicePath = sim_->devicePath()});
    ASSERT_TRUE(window.open());
    // The older way of connecting has to refuse in the same way as `connect`.
    const DeviceAnswer refused = put("connected", {{"Connected", "true"}});
    EXPECT_EQ(refused.errorNumber, errors::portUnavailable);
    EXPECT_NE(refused.errorMessage.find(sim_->devicePath() + " is in use by another program"),
              std::string::npos)
        << refused.errorMessage;
  }
  runFor(300ms);
  EXPECT_TRUE(framesCarriedOut().empty()) << "nothing was sent to a port held elsewhere";

  struct Case {
    const char* name;
    std::string path;
    const char* told;
  };
  const std::string plainFile = folder_.file("not-a-line").string();
  { std::ofstream(plainFile) << "x"; }
  // `setPortPath` takes any text; the path is tried at connect. The plain file can be opened, so
  // it must be told apart by not being a terminal.
  for (const Case& c : {Case{"no port set", "", "has no serial port set"},
                        Case{"no such device", "/dev/merovan-no-such-port", "cannot be opened"},
                        Case{"not a serial line", plainFile, "cannot be opened (not a serial line)"}}) {
    ASSERT_TRUE(device_.setPortPath(c.path)) << c.name;
    const DeviceAnswer refused = put("connect");
    EXPECT_EQ(refused.errorNumber, errors::portUnavailable) << c.name;
    EXPECT_NE(refused.errorMessage.find(c.told), std::string::npos) << c.name << ": " << refused.errorMessage;
    EXPECT_FALSE(flag("connected")) << c.name;
  }

  // Free again: the connect works.
  ASSERT_TRUE(device_.setPortPath(sim_->devicePath()));
  connectDevice();
  {
    // The lock the other way round: now the device holds the port and the window has to be kept
    // out.
    platform::qt::QtSerialPort window(std::make_shared<platform::qt::HandlerGate>());
    window.setPort({.comNumber = 0, .devicePath = sim_->devicePath()});
    EXPECT_FALSE(window.open()) << "the server holds the port";
  }
}

TEST_F(FocuserDeviceTest, APulledLineEndsTheConnectionTellsWhyAndConnectStartsAgain) {
  useSim({"--hang-up-on", ":F9"});
  // Linux gives a freed pseudo-terminal number out again. If another terminal got the dead line's
  // number, the refused connect further down would find a device under the old path.
  const TerminalNumberHold deadLine(sim_->devicePath());
  ASSERT_TRUE(deadLine.holds());
  connectDevice();
  // The call is accepted, because it returns before the frame that makes the simulator hang up has
  // done its work. The failure shows later, through the event loop.
  moveTo(8000);
  ASSERT_TRUE(waitUntil([this] { return !flag("connected"); }));
  EXPECT_FALSE(flag("connecting"));
  // The error must last over repeated reads, and every one of them must name the port.
  for (const char* member : {"position", "ismoving", "temperature", "maxstep", "devicestate"}) {
    const DeviceAnswer refused = get(member);
    EXPECT_EQ(refused.errorNumber, errors::lineFailed) << member;
    EXPECT_NE(
        refused.errorMessage.find("The line to the controller on " + sim_->devicePath() + " has failed ("),
        std::string::npos)
        << member << ": " << refused.errorMessage;
  }
  EXPECT_EQ(put("move", {{"Position", "100"}}).errorNumber, errors::lineFailed);
  EXPECT_EQ(sim_->waitForExit(), 0);

  // The dead line's device is gone: connecting to it again is refused, and a new controller is taken.
  EXPECT_EQ(put("connect").errorNumber, errors::portUnavailable);
  // The new simulator logs to the same path; removing the file keeps the frames of the first one
  // out of later reads.
  std::filesystem::remove(folder_.file("sim.log"));
  useSim();
  connectDevice();
  // The position is the new controller's own. The old session's target of 8000 must not survive
  // the reconnect.
  EXPECT_EQ(number("position"), middle);
  EXPECT_FALSE(flag("ismoving"));
}

TEST_F(FocuserDeviceTest, ASilentControllerEndsTheConnectAndLetsThePortGo) {
  useSim({"--silent"});
  // The port itself can be opened, so the call succeeds. That nobody answers is found out later,
  // and the connect then ends by itself.
  EXPECT_EQ(put("connect").errorNumber, 0);
  EXPECT_TRUE(flag("connecting"));
  ASSERT_TRUE(waitUntil([this] { return !flag("connecting"); }));
  EXPECT_FALSE(flag("connected"));
  const DeviceAnswer refused = get("position");
  EXPECT_EQ(refused.errorNumber, errors::lineFailed);
  EXPECT_NE(refused.errorMessage.find("The controller on " + sim_->devicePath() + " does not answer."),
            std::string::npos)
      << refused.errorMessage;
  // No disconnect was called. The failed connect has to release the lock on its own.
  platform::qt::QtSerialPort window(std::make_shared<platform::qt::HandlerGate>());
  window.setPort({.comNumber = 0, .devicePath = sim_->devicePath()});
  EXPECT_TRUE(window.open());
}

// Clients poll Position, IsMoving, Temperature and DeviceState over and over; the line must carry the
// session's rest polls only, a step count and a temperature every 2 s by the simulator's clock.
TEST_F(FocuserDeviceTest, ACallerPollingFourTimesASecondPutsNoFrameOnTheLine) {
  useSim();
  connectDevice();
  ASSERT_TRUE(waitUntil([this] { return count(":F5ASKT0#") >= 1; }));
  const std::size_t from = framesCarriedOut().size();
  int calls = 0;
  QTimer poll;
  // Runs inside the event loops of `waitUntil`, on the same thread, so `calls` needs no
  // protection. The timer is declared after `calls` and so is destroyed before it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (const char* member : {"position", "ismoving", "temperature", "devicestate"}) {
      EXPECT_EQ(get(member).errorNumber, 0) << member;
      ++calls;
    }
  });
  poll.start(250ms);
  // Five step counts at 2 s apart span about 8 s, in which the timer fires some 32 times and makes
  // about 128 calls.
  ASSERT_TRUE(waitUntil([&] { return count(":F8ASKS0#", from) >= 5; }));
  poll.stop();
  expectOnlyPollsFrom(from);
  std::vector<long> stepPolls;
  const std::vector<SimFrame> frames = framesCarriedOut();
  for (std::size_t i = from; i < frames.size(); ++i) {
    if (frames[i].text == ":F8ASKS0#") stepPolls.push_back(frames[i].atMs);
  }
  // The bound is 100 ms below the 2 s period to allow for timer jitter. A read that caused its own
  // request would give gaps of about 250 ms.
  for (std::size_t i = 1; i < stepPolls.size(); ++i)
    EXPECT_GE(stepPolls[i] - stepPolls[i - 1], 1900)
        << "between step count requests " << i - 1 << " and " << i;
  // With about ten frames in the span the bound is 40, far below the 128 or so calls expected.
  EXPECT_GT(calls, 4 * static_cast<int>(frames.size() - from)) << "many more calls than frames";
}

}  // namespace
}  // namespace merovan::alpaca::testing
