// QtSerialPort against a real pseudo-terminal: bytes both ways, exclusive opens, failing selections,
// a device that goes away, and handlers that are never started inside each other.
#include "platform/qt/qt_serial_port.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "platform/port_registry.h"
#include "platform/qt/qt_timer.h"
#include "pseudo_terminal.h"
#include "temp_runtime_folder.h"

namespace merovan::platform::qt {
namespace {

using namespace std::chrono_literals;

// Real input and output: a bound that only a broken port runs into.
constexpr int arrivalBoundMs = 5000;
// Long enough for bytes sent meanwhile to reach the port; nothing is measured by it.
constexpr int nestedLoopMs = 300;

std::string everyByteValue() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

class QtSerialPortTest : public ::testing::Test {
 protected:
  bool openOn(QtSerialPort& serial, const std::string& devicePath) {
    return serial.setPort({.comNumber = 0, .devicePath = devicePath}) && serial.open();
  }

  testing::TempRuntimeFolder runtime;
  std::shared_ptr<HandlerGate> gate = std::make_shared<HandlerGate>();
  testing::PseudoTerminal line;
  QtSerialPort port{gate};
};

TEST_F(QtSerialPortTest, BytesWrittenLeaveUnchangedBeforeWriteReturns) {
  ASSERT_TRUE(openOn(port, line.devicePath()));
  const std::string frame = ":FVERSIO#";
  ASSERT_TRUE(port.write(frame));
  // Read without running the event loop: the frame is on the line already.
  EXPECT_EQ(line.receive(frame.size()), frame);

  const std::string all = everyByteValue();
  ASSERT_TRUE(port.write(all));
  EXPECT_EQ(line.receive(all.size()), all);
}

TEST_F(QtSerialPortTest, ReceivedBytesReachTheHandlerOneAtATimeInOrder) {
  std::string received;
  port.setReceiveHandler([&](char byte) { received.push_back(byte); });
  ASSERT_TRUE(openOn(port, line.devicePath()));
  const std::string all = everyByteValue();
  line.send(all);
  line.send(":F6012345#");
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= all.size() + 10; }, arrivalBoundMs));
  EXPECT_EQ(received, all + ":F6012345#");
}

TEST_F(QtSerialPortTest, ADeviceOpenOnceCannotBeOpenedAgain) {
  ASSERT_TRUE(openOn(port, line.devicePath()));
  QtSerialPort second(gate);
  EXPECT_FALSE(openOn(second, line.devicePath()));
  // Another path to the same device is refused as well.
  const std::filesystem::path link = runtime.path() / "controller-link";
  std::filesystem::create_symlink(line.devicePath(), link);
  EXPECT_FALSE(openOn(second, link.string()));
  EXPECT_FALSE(port.open());

  port.close();
  EXPECT_TRUE(openOn(second, link.string()));
}

TEST_F(QtSerialPortTest, SelectionsThatNameNoPortFail) {
  EXPECT_FALSE(port.setPort({.comNumber = 0, .devicePath = ""}));
  EXPECT_FALSE(port.open());
  EXPECT_FALSE(port.setPort({.comNumber = -3, .devicePath = ""}));
  EXPECT_FALSE(port.setPort({.comNumber = 97, .devicePath = ""}));  // no simulator registered
  EXPECT_FALSE(port.setPort({.comNumber = 100, .devicePath = ""}));
  EXPECT_FALSE(port.setPort({.comNumber = 0, .devicePath = "pts/3"}));
  EXPECT_FALSE(port.open());
  EXPECT_TRUE(port.setPort({.comNumber = 96, .devicePath = ""}));  // /dev/ttyACM31, opened only if it exists

  const std::filesystem::path plainFile = runtime.path() / "not-a-device";
  std::ofstream(plainFile) << "x";
  for (const std::string& missing :
       {std::string("/dev/pts/999999"), plainFile.string(), std::string("/dev/null")}) {
    EXPECT_TRUE(port.setPort({.comNumber = 0, .devicePath = missing})) << missing;
    EXPECT_FALSE(port.open()) << missing;
    EXPECT_FALSE(port.isOpen()) << missing;
  }
  EXPECT_FALSE(port.write(":FVERSIO#"));
}

TEST_F(QtSerialPortTest, ARegisteredSimulatorPortOpensByItsComNumber) {
  const std::optional<int> comNumber = registerPort(line.devicePath());
  ASSERT_EQ(comNumber, 97);
  ASSERT_TRUE(port.setPort({.comNumber = 97, .devicePath = ""}));
  ASSERT_TRUE(port.open());
  EXPECT_FALSE(port.setPort({.comNumber = 97, .devicePath = ""}));  // not while open
  ASSERT_TRUE(port.write(":FIDCODE#"));
  EXPECT_EQ(line.receive(9), ":FIDCODE#");
}

// A write that finds the device gone fails, and so does every later one. The port closes and the loss is
// told once from the event loop; unless the program closes the port first, as it does when it gives up on
// the sequence the write belonged to.
TEST_F(QtSerialPortTest, AWriteAfterTheDeviceWentAwayFailsAndTheLossIsToldOnceUnlessTheProgramClosesFirst) {
  for (const bool programCloses : {false, true}) {
    testing::PseudoTerminal goneLine;
    QtSerialPort serial(gate);
    int told = 0;
    serial.setLineLostHandler([&] { ++told; });
    ASSERT_TRUE(openOn(serial, goneLine.devicePath()));
    goneLine.closeControllerEnd();
    EXPECT_FALSE(serial.write(":FIDCODE#"));
    EXPECT_FALSE(serial.write(":F6ASKP0#"));
    EXPECT_EQ(told, 0) << "told inside the program's own calls";
    if (programCloses) serial.close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(told, programCloses ? 0 : 1) << "program closes: " << programCloses;
    EXPECT_FALSE(serial.isOpen());
    EXPECT_FALSE(serial.write(":F6ASKP0#"));
  }
}

TEST_F(QtSerialPortTest, ADeviceThatGoesAwayWhileIdleClosesThePortQuietly) {
  int received = 0;
  port.setReceiveHandler([&](char) { ++received; });
  ASSERT_TRUE(openOn(port, line.devicePath()));
  line.closeControllerEnd();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !port.isOpen(); }, arrivalBoundMs));
  EXPECT_FALSE(port.write(":F6ASKP0#"));
  EXPECT_EQ(received, 0);
  // The port opens again once a device is there.
  testing::PseudoTerminal nextLine;
  EXPECT_TRUE(openOn(port, nextLine.devicePath()));
}

// The hang-up is looked for only after a wake-up that brought no bytes: a line that has just brought
// some is still found gone on the wake-ups that follow.
TEST_F(QtSerialPortTest, ADeviceThatGoesAwayAfterBringingBytesClosesThePortAndIsToldOnce) {
  std::string received;
  int told = 0;
  port.setReceiveHandler([&](char byte) { received.push_back(byte); });
  port.setLineLostHandler([&] { ++told; });
  ASSERT_TRUE(openOn(port, line.devicePath()));
  line.send(":F6012345#");
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 10; }, arrivalBoundMs));
  line.closeControllerEnd();
  EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, arrivalBoundMs));
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(received, ":F6012345#");
}

TEST_F(QtSerialPortTest, BytesArrivingWhileTheHandlerRunsANestedLoopWaitForIt) {
  std::string received;
  int depth = 0;
  int deepest = 0;
  port.setReceiveHandler([&](char byte) {
    deepest = std::max(deepest, ++depth);
    received.push_back(byte);
    if (byte == 'a') {
      line.send("def");
      QTest::qWait(nestedLoopMs);  // as a modal box would
    }
    --depth;
  });
  ASSERT_TRUE(openOn(port, line.devicePath()));
  line.send("abc");
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= 6; }, arrivalBoundMs));
  EXPECT_EQ(received, "abcdef");
  EXPECT_EQ(deepest, 1);
}

TEST_F(QtSerialPortTest, TicksAndOtherPortsWaitUntilTheRunningHandlerReturns) {
  testing::PseudoTerminal otherLine;
  QtSerialPort otherPort(gate);
  QtTimer timer(gate);
  std::vector<std::string> events;
  port.setReceiveHandler([&](char) {
    events.push_back("handler begins");
    otherLine.send("y");
    timer.start();
    QTest::qWait(nestedLoopMs);
    events.push_back("handler ends");
  });
  otherPort.setReceiveHandler([&](char byte) { events.push_back(std::string("other port ") + byte); });
  timer.setInterval(10ms);
  timer.setTickHandler([&] {
    events.push_back("tick");
    timer.stop();
  });
  ASSERT_TRUE(openOn(port, line.devicePath()));
  ASSERT_TRUE(openOn(otherPort, otherLine.devicePath()));

  line.send("x");
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 4; }, arrivalBoundMs));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], "handler begins");
  EXPECT_EQ(events[1], "handler ends");
  EXPECT_EQ(std::set<std::string>(events.begin() + 2, events.end()),
            (std::set<std::string>{"tick", "other port y"}));
}

}  // namespace
}  // namespace merovan::platform::qt
