// The fake port records writes with their times, opens as scripted, and receives like the real one.
#include "support/fake_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

using Received = std::vector<std::pair<char, milliseconds>>;

// Exercises the fake port on a virtual clock, so times are exact and no test really sleeps. The
// fixture's handler stores each received byte with the time it came, and tests about handler
// behaviour put their own in its place. Virtual time moves when a test calls wait() or advance(),
// and scheduled replies, deliveries and losses happen then. What a test checks between two such
// calls is therefore the state before any pending event.
class FakeSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port.setReceiveHandler([this](char byte) { received.emplace_back(byte, clock.now()); });
  }

  // A failed assertion in here returns from this helper alone, and the calling test goes on.
  void openOnCom(int comNumber) {
    ASSERT_TRUE(port.setPort(platform::PortSelection{comNumber, ""}));
    ASSERT_TRUE(port.open());
  }

  std::string receivedText() const {
    std::string text;
    for (const auto& [byte, at] : received) text += byte;
    return text;
  }

  // Declared before the port, which keeps a reference to it and so must be destroyed first.
  VirtualClock clock;
  FakeSerialPort port{clock};
  Received received;
};

TEST_F(FakeSerialPortTest, WritesAreRecordedWithTheirVirtualTime) {
  openOnCom(3);
  EXPECT_TRUE(port.write(":FVERSIO#"));
  clock.wait(100ms);
  EXPECT_TRUE(port.write(":FIDCODE#"));
  EXPECT_EQ(port.writes(), (std::vector<PortWrite>{{0ms, ":FVERSIO#"}, {100ms, ":FIDCODE#"}}));
  EXPECT_TRUE(port.refusedWrites().empty());

  port.clearWrites();
  clock.wait(5ms);
  port.write(":F6ASKP0#");
  // Clearing the writes leaves the clock alone: 100 ms and 5 ms more give 105.
  EXPECT_EQ(port.writes(), (std::vector<PortWrite>{{105ms, ":F6ASKP0#"}}));
}

TEST_F(FakeSerialPortTest, AClosedOrGonePortRefusesWritesKeptApartAndReceivesNothing) {
  EXPECT_FALSE(port.write(":F6ASKP0#"));  // never opened
  openOnCom(3);
  clock.wait(10ms);
  // The loss is now scheduled, but the clock does not move again in this test, so the port stays
  // open until close().
  port.portGone();
  EXPECT_TRUE(port.isOpen());  // until the program closes it
  EXPECT_FALSE(port.write(":F5ASKT0#"));
  port.receive(":F6");  // nothing comes from a pulled cable
  EXPECT_TRUE(received.empty());
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.open());  // the device is not there any more
  EXPECT_FALSE(port.write(":F8ASKS0#"));

  EXPECT_TRUE(port.writes().empty());
  // One refusal for each reason: never opened at 0 ms, dead handle at 10 ms and closed at 10 ms.
  EXPECT_EQ(port.refusedWrites(),
            (std::vector<PortWrite>{{0ms, ":F6ASKP0#"}, {10ms, ":F5ASKT0#"}, {10ms, ":F8ASKS0#"}}));
}

// The cable back in revives the device, not the handle the program still holds from before the pull.
TEST_F(FakeSerialPortTest, APluggedInCableOpensAgainOnlyAfterTheDeadPortIsClosed) {
  int losses = 0;
  port.setLineLostHandler([&losses] { ++losses; });
  openOnCom(3);
  port.portGone();
  EXPECT_TRUE(port.cableOut());
  // Plugged in before the clock has run the loss event, so the device is back while the old handle
  // is still open and dead.
  port.cablePluggedIn();
  EXPECT_FALSE(port.cableOut());
  EXPECT_FALSE(port.write(":F6ASKP0#"));
  port.receive(":F6");
  EXPECT_TRUE(received.empty());
  // Runs what is due now without moving the time, and the loss was scheduled for this very moment.
  clock.advance(0ms);
  EXPECT_EQ(losses, 1);  // the pull is still told
  EXPECT_FALSE(port.isOpen());

  // The reported loss has closed the port, so no close() is needed first, and the earlier
  // selection still holds.
  ASSERT_TRUE(port.open());
  EXPECT_TRUE(port.write(":F5ASKT0#"));
  port.receive(":F5");
  EXPECT_EQ(receivedText(), ":F5");
  // The refused write is not in this list, and the time is still 0 ms because the clock advanced
  // by nothing.
  EXPECT_EQ(port.writes(), (std::vector<PortWrite>{{0ms, ":F5ASKT0#"}}));

  // Pulled while closed: nothing to tell, and no open until it is back.
  port.close();
  // The port is closed here, so no loss is scheduled, and the count is still 1 after another
  // second.
  port.portGone();
  EXPECT_FALSE(port.open());
  port.cablePluggedIn();
  EXPECT_TRUE(port.open());
  clock.advance(1s);
  EXPECT_EQ(losses, 1);
}

TEST_F(FakeSerialPortTest, SetPortAndOpenFollowTheSelectionAndTheScript) {
  struct Case {
    std::string name;
    platform::PortSelection selection;
    bool setPortFails;
    bool openFails;
    bool setPortResult;
    bool openResult;
  };
  const std::vector<Case> cases{
      {"COM 3", {3, ""}, false, false, true, true},
      {"device path", {0, "/dev/pts/7"}, false, false, true, true},
      {"COM 0 names no port", {0, ""}, false, false, false, false},
      {"refused selection", {3, ""}, true, false, false, false},
      {"device missing or busy", {3, ""}, false, true, true, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own clock and port, so that no selection or scripted failure carries over
    // to the next.
    VirtualClock caseClock;
    FakeSerialPort casePort(caseClock);
    casePort.setPortFails(c.setPortFails);
    casePort.openFails(c.openFails);
    EXPECT_EQ(casePort.setPort(c.selection), c.setPortResult) << c.name;
    // Called even after a refused selection, where it must fail because nothing is chosen.
    EXPECT_EQ(casePort.open(), c.openResult) << c.name;
    EXPECT_EQ(casePort.isOpen(), c.openResult) << c.name;
    // Stops the test before the next lines index an empty list. A refused selection counts here
    // too.
    ASSERT_EQ(casePort.selections().size(), 1u) << c.name;
    EXPECT_EQ(casePort.selections()[0].comNumber, c.selection.comNumber) << c.name;
    EXPECT_EQ(casePort.selections()[0].devicePath, c.selection.devicePath) << c.name;
  }
}

TEST_F(FakeSerialPortTest, OpenNeedsAChosenPortAndFailsWhenAlreadyOpen) {
  EXPECT_FALSE(port.open());
  openOnCom(4);
  // Fails because the port is already open, and must leave it open.
  EXPECT_FALSE(port.open());
  EXPECT_TRUE(port.isOpen());
  // A refused selection leaves nothing chosen, even after a good one.
  port.close();
  EXPECT_FALSE(port.setPort(platform::PortSelection{0, ""}));
  EXPECT_FALSE(port.open());
}

TEST_F(FakeSerialPortTest, OpenFailsWhileAnotherPortHoldsTheDevice) {
  FakeSerialPort other(clock);
  // The lambda refers to the other port, which is declared first and so outlives this one.
  FakeSerialPort asking(
      clock, [&other](const platform::PortSelection& selection) { return other.holdsDevice(selection); });
  ASSERT_TRUE(other.setPort(platform::PortSelection{5, ""}));
  ASSERT_TRUE(other.open());
  ASSERT_TRUE(asking.setPort(platform::PortSelection{5, ""}));
  EXPECT_FALSE(asking.open());
  other.close();
  // The failed attempt kept the selection, so opening works without another setPort().
  EXPECT_TRUE(asking.open());
}

TEST_F(FakeSerialPortTest, SameDeviceComparesPathsOrElseComNumbers) {
  using platform::PortSelection;
  EXPECT_TRUE(sameDevice(PortSelection{3, ""}, PortSelection{3, ""}));
  EXPECT_FALSE(sameDevice(PortSelection{3, ""}, PortSelection{4, ""}));
  EXPECT_TRUE(sameDevice(PortSelection{0, "/dev/pts/7"}, PortSelection{9, "/dev/pts/7"}));
  // The COM numbers agree, but one side has a path, so the path is compared with an empty one and
  // they differ.
  EXPECT_FALSE(sameDevice(PortSelection{3, "/dev/pts/7"}, PortSelection{3, ""}));
}

TEST_F(FakeSerialPortTest, ReceivedBytesGoOneAtATimeAndNeverReEntrantly) {
  openOnCom(3);
  int depth = 0;
  int deepest = 0;
  std::string seen;
  port.setReceiveHandler([&](char byte) {
    // A nested call would raise the depth to 2 before the maximum is taken.
    deepest = std::max(deepest, ++depth);
    seen += byte;
    // Bytes that arrive while the handler runs wait for it to return.
    if (byte == 'A') port.receive("xy");
    --depth;
  });
  port.receive("AB");
  // When A is handled, B is already waiting, so x and y queue up behind it.
  EXPECT_EQ(seen, "ABxy");
  EXPECT_EQ(deepest, 1);
}

TEST_F(FakeSerialPortTest, BytesToAClosedPortAreLostAndClosingDropsTheWaitingOnes) {
  port.receive("early");  // not open yet
  openOnCom(3);
  port.setReceiveHandler([&](char byte) {
    received.emplace_back(byte, clock.now());
    // C is still waiting at this point and is dropped by the close.
    if (byte == 'B') port.close();
  });
  port.receive("ABC");
  EXPECT_EQ(receivedText(), "AB");
  port.receive("D");
  EXPECT_EQ(receivedText(), "AB");
  ASSERT_TRUE(port.open());
  port.receive("E");
  // E alone is added, which shows that neither C nor D was kept for the reopened port.
  EXPECT_EQ(receivedText(), "ABE");
}

TEST_F(FakeSerialPortTest, ScheduledDeliveriesArriveAtTheirTimeAfterAnyRunningHandler) {
  openOnCom(3);
  port.receiveAt(300ms, ":F");
  port.receiveAt(250ms, "#");  // scheduled later, due earlier
  // A handler blocking from 200 to 400 ms holds both deliveries until it returns.
  clock.schedule(200ms, [&] { clock.wait(200ms); });
  clock.advance(1000ms);
  // The deliveries due at 250 and 300 ms both come at 400 ms, when the blocking handler returns.
  // They keep the order of their due times, so the mark scheduled second comes first.
  EXPECT_EQ(received, (Received{{'#', 400ms}, {':', 400ms}, {'F', 400ms}}));
}

TEST_F(FakeSerialPortTest, ResponderRepliesArriveAfterTheirDelayNeverInsideWrite) {
  std::vector<std::string> asked;
  // The return type is spelled out because the two returns have different types.
  port.setResponder([&](std::string_view written) -> std::optional<ScriptedReply> {
    asked.emplace_back(written);
    if (written == ":FVERSIO#") return ScriptedReply{20ms, ":FV1.2#"};
    return std::nullopt;
  });
  port.write(":FVERSIO#");  // refused: closed, so the controller never sees it
  openOnCom(3);
  clock.wait(1000ms);
  port.write(":FVERSIO#");
  port.write(":F3STOP0#");
  EXPECT_TRUE(received.empty());
  // The write was made at 1000 ms with a delay of 20, so nothing may have come by 1019 and the
  // reply is due at 1020.
  clock.advance(19ms);
  EXPECT_TRUE(received.empty());
  clock.advance(1ms);
  EXPECT_EQ(receivedText(), ":FV1.2#");
  EXPECT_EQ(received.front().second, 1020ms);
  // Two entries and not three: the write to the closed port never reached the responder.
  EXPECT_EQ(asked, (std::vector<std::string>{":FVERSIO#", ":F3STOP0#"}));
}

TEST_F(FakeSerialPortTest, APortMayGoBeforeItsClock) {
  auto shortLived = std::make_unique<FakeSerialPort>(clock);
  ASSERT_TRUE(shortLived->setPort(platform::PortSelection{3, ""}));
  ASSERT_TRUE(shortLived->open());
  shortLived->receiveAt(100ms, "late");
  // Destroying the port ends the shared pointer that the scheduled delivery holds weakly.
  shortLived.reset();
  clock.advance(200ms);  // the pending delivery finds no port and does nothing
  // The delivery was used up, not left waiting or scheduled again.
  EXPECT_EQ(clock.nextEventTime(), std::nullopt);
}

TEST_F(FakeSerialPortTest, PrintsAWriteReadably) {
  std::ostringstream text;
  text << PortWrite{2050ms, ":F6ASKP0#\r\n"};
  // The time is printed in milliseconds, and carriage return and newline appear as \x0D and \x0A.
  EXPECT_EQ(text.str(), "{2050 ms, \":F6ASKP0#\\x0D\\x0A\"}");
}

}  // namespace
}  // namespace merovan::testing
