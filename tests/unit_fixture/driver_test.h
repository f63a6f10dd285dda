// A fixture with the real main window on the test platform, and the moves a user makes on a unit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "context/program.h"
#include "support/test_platform.h"
#include "support/wire_check.h"

namespace merovan::testing {

using namespace std::chrono_literals;

/// One frame a unit's controller received, by its virtual time.
struct TimedFrame {
  std::chrono::milliseconds at;
  std::string frame;
  friend bool operator==(const TimedFrame&, const TimedFrame&) = default;
};
std::ostream& operator<<(std::ostream& out, const TimedFrame& frame);

class DriverTest : public ::testing::Test {
 protected:
  DriverTest();
  ~DriverTest() override;
  /// Every frame any unit was sent must fit the command grammar.
  void TearDown() override;

  context::Program& program() { return driver->program(); }
  context::Unit& unit(core::UnitIndex index) { return program().unit(index); }
  const context::UnitControls& controls(core::UnitIndex index) { return unit(index).controls; }
  FakeSerialPort& port(core::UnitIndex index) { return platform.serialPort(index); }

  /// Shows the unit's tab, types the port text and clicks "Connect".
  void clickConnect(core::UnitIndex index, const QString& portText = QStringLiteral("Test port (COM5)"));
  void clickConnectButton(core::UnitIndex index);
  /// Connects and plays the replies that complete the connection, then forgets the frames so far.
  void connectFully(core::UnitIndex index);
  /// The controller sends `text`, byte by byte.
  void reply(core::UnitIndex index, std::string_view text) { port(index).receive(text); }

  std::vector<TimedFrame> framesSent(core::UnitIndex index);
  std::vector<std::string> frameTexts(core::UnitIndex index);

  TestPlatform platform;
  std::unique_ptr<app::Driver> driver;
};

/// The replies of a controller to the read-out, ending with the maximum travel that completes it.
std::string completeReadoutReplies();

}  // namespace merovan::testing
