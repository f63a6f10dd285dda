// The real main window on the test platform for the fuzz targets: one application for the whole run, a
// fresh window per input or one for the whole run, message boxes answered from the input, and the checks
// made after each input.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "app/driver.h"
#include "fuzz_input.h"
#include "support/test_platform.h"

class QLineEdit;
class QTabBar;
class QWidget;

namespace merovan::fuzz {

/// Makes the one QApplication of the process on first use, on the offscreen platform unless told.
void ensureApplication();

/// Writes `what` to the standard error and aborts, so that the fuzzer keeps the input that got here.
[[noreturn]] void fault(std::string_view what);
/// Runs `keep` inside fault(), before it aborts: the place to keep what else led to the fault.
void setBeforeFault(std::function<void()> keep);

/// The real window on the test platform. Every message box takes one byte of the input that answers
/// boxes: its low bit answers Cancel to a question, the rest says how long the user leaves the box open
/// (virtual time passes, nothing runs meanwhile, as behind a modal box).
class WindowUnderFuzz {
 public:
  /// A fresh window for one input, which answers its boxes. The input's first byte picks a point or
  /// comma system and whether the trace is on.
  explicit WindowUnderFuzz(FuzzInput& input);
  /// A window for many inputs, on a point system without the trace (the trace file would grow for the
  /// whole run). Its boxes are answered by the input given to answerBoxesFrom(), OK at once without one.
  WindowUnderFuzz();
  ~WindowUnderFuzz();
  WindowUnderFuzz(const WindowUnderFuzz&) = delete;
  WindowUnderFuzz& operator=(const WindowUnderFuzz&) = delete;

  unit::Unit& unit(int index) { return driver_->program().unit(index); }
  testing::FakeSerialPort& port(int index) { return platform_.serialPort(index); }
  testing::TestPlatform& platform() { return platform_; }
  QTabBar& tabStrip() { return *driver_->program().shared.tabStrip; }

  /// The input that answers the boxes from now on; nullptr answers OK at once. It must outlive its use.
  void answerBoxesFrom(FuzzInput* input) { boxAnswers_ = input; }

  /// "Test port (COM5)" for unit 0, COM6 and COM7 for the others: a port of each unit's own.
  static QString ownPortText(int index);
  /// Clicks the unit's tab, as a user does: a disabled tab strip (while a unit connects) takes no click.
  void clickTab(int index);

  /// Shows the unit's tab, types its own port text and clicks "Connect".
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
  /// The same, then forgets the writes and boxes it saw, so that a window kept for many inputs checks
  /// each write once and does not pile them up.
  void checkAndForget();

 private:
  void build();
  void showWhatHappened();

  testing::TestPlatform platform_;  // outlives the window, whose timers live on its clock
  FuzzInput* boxAnswers_ = nullptr;
  std::unique_ptr<app::Driver> driver_;
};

}  // namespace merovan::fuzz
