// The real main window on the test platform for the fuzz targets: one application for the whole run, a
// fresh window per input, message boxes answered from the input, and the checks made after each input.
#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "app/driver.h"
#include "fuzz_input.h"
#include "support/test_platform.h"

class QLineEdit;
class QWidget;

namespace merovan::fuzz {

/// Makes the one QApplication of the process on first use, on the offscreen platform unless told.
void ensureApplication();

/// Writes `what` to the standard error and aborts, so that the fuzzer keeps the input that got here.
[[noreturn]] void fault(std::string_view what);

/// A fresh window for one input. The input's first byte picks a point or comma system and whether the
/// trace is on; every message box takes one further byte: its low bit answers Cancel to a question, the
/// rest says how long the user leaves the box open (virtual time passes, nothing runs meanwhile, as
/// behind a modal box).
class WindowUnderFuzz {
 public:
  explicit WindowUnderFuzz(FuzzInput& input);
  ~WindowUnderFuzz();
  WindowUnderFuzz(const WindowUnderFuzz&) = delete;
  WindowUnderFuzz& operator=(const WindowUnderFuzz&) = delete;

  unit::Unit& unit(int index) { return driver_->program().unit(index); }
  testing::FakeSerialPort& port(int index) { return platform_.serialPort(index); }
  testing::TestPlatform& platform() { return platform_; }

  /// Shows the unit's tab, types a port text of its own ("Test port (COM5)" for unit 0, COM6, COM7) and
  /// clicks "Connect", as a user does.
  void clickConnect(int index);
  /// Clicks the unit's "Connect" / "Disconnect" button.
  void clickConnectButton(int index);
  /// Connects and plays a controller's complete read-out.
  void connectFully(int index);

  /// Moves the input focus into `box` and on to `next`, so that the box sees the focus leave it.
  void leaveBox(QLineEdit* box, QWidget* next);

  /// Aborts when any port was given a write that is not exactly one well-formed frame or that holds ':' or
  /// '#' inside its payload, or when the test platform reported a misuse (a Cancel for a box without one,
  /// a file name with a folder).
  void checkAfterInput();

 private:
  void showWhatHappened();

  testing::TestPlatform platform_;  // outlives the window, whose timers live on its clock
  std::unique_ptr<app::Driver> driver_;
};

}  // namespace merovan::fuzz
