// A fixture with the real main window on the test platform, and the moves a user makes on a unit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/readout_replies.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {

using namespace std::chrono_literals;

/// One frame a unit's controller received, by its virtual time.
struct TimedFrame {
  std::chrono::milliseconds at;
  std::string frame;
  friend bool operator==(const TimedFrame&, const TimedFrame&) = default;
};
std::ostream& operator<<(std::ostream& out, const TimedFrame& frame);

/// The window started on a point system, with the moves a user makes on a unit.
class DriverTest : public DriverFixture {
 protected:
  void SetUp() override { startDriver(); }

  unit::Unit& unit(core::UnitIndex index) { return program().unit(index); }
  FakeSerialPort& port(core::UnitIndex index) { return platform.serialPort(index); }

  /// Shows the unit's tab, types the port text and clicks "Connect".
  void clickConnect(core::UnitIndex index, const QString& portText = QStringLiteral("Test port (COM5)"));
  void clickConnectButton(core::UnitIndex index);
  /// Connects and plays the replies that complete the connection, then forgets the frames so far.
  void connectFully(core::UnitIndex index);
  /// From now on the unit's controller answers each poll 20 ms after it, with the same values, so that
  /// the unit never counts as silent. A test that sets its own responder replaces this one.
  void answerPolls(core::UnitIndex index);
  /// The controller sends `text`, byte by byte.
  void reply(core::UnitIndex index, std::string_view text) { port(index).receive(text); }

  /// The unit's controls of these object names; a name its panel does not hold fails the test.
  std::vector<QWidget*> controlsNamed(core::UnitIndex index, const std::vector<const char*>& names);

  std::vector<TimedFrame> framesSent(core::UnitIndex index);
  std::vector<std::string> frameTexts(core::UnitIndex index);
};

}  // namespace merovan::testing
