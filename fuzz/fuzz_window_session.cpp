// Fuzz target: one real window for the whole run, each input a short program of a user's and three
// controllers' steps on it, so that what one input leaves behind meets the next; after each step every
// write is one well-formed frame, and after each input every unit still connects.
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "fuzz_input.h"
#include "input_history.h"
#include "support/readout_replies.h"
#include "unit/panel_widgets.h"
#include "unit_liveness.h"
#include "window_harness.h"

namespace {

using namespace std::chrono_literals;
using merovan::fuzz::FuzzInput;
using merovan::fuzz::WindowUnderFuzz;

// Time let pass after a step, by the step byte's upper five bits: the pauses around the 2000 ms poll
// period and the 5000 ms time-outs, out past the 8 s of a recovery.
constexpr std::chrono::milliseconds pauses[] = {
    0ms,    0ms,    1ms,    5ms,    10ms,   20ms,   50ms,   51ms,   100ms,   200ms,  250ms,
    450ms,  500ms,  550ms,  700ms,  1000ms, 1500ms, 1999ms, 2000ms, 2001ms,  2100ms, 3000ms,
    4000ms, 4900ms, 4999ms, 5000ms, 5001ms, 5100ms, 6000ms, 8000ms, 10000ms, 12000ms};
static_assert(std::size(pauses) == 32);

// Replies a controller often gives, too long for the fuzzer to build by chance.
std::string cannedReplies(std::size_t which) {
  const std::string readout = merovan::testing::completeReadoutReplies();
  switch (which) {
    case 0:
      return readout;
    case 1:
      return ":F600123#:F5+0215#:F80007161#";  // the three polls
    case 2:
      return readout.substr(0, readout.rfind(":F4"));  // all but the maximum travel that completes it
    default:
      return ":F40014323#";
  }
}

// The user's own port, the next unit's (which that unit may hold), a text that names no port, a device.
QString portText(int unit, std::size_t which) {
  switch (which) {
    case 0:
      return WindowUnderFuzz::ownPortText(unit);
    case 1:
      return WindowUnderFuzz::ownPortText((unit + 1) % 3);
    case 2:
      return QStringLiteral("Test port");
    default:
      return QStringLiteral("/dev/ttyUSB0");
  }
}

class Session {
 public:
  Session() {
    merovan::fuzz::setBeforeFault([this] { keepHistory(); });
    merovan::fuzz::checkEveryUnitConnectsAgain(window_);
    window_.checkAndForget();
  }

  void run(const std::uint8_t* data, std::size_t size) {
    history_.add(data, size);
    FuzzInput input(data, size);
    window_.answerBoxesFrom(&input);
    while (!input.empty()) runStep(input);
    window_.answerBoxesFrom(nullptr);
    merovan::fuzz::checkEveryUnitConnectsAgain(window_);
    window_.checkAndForget();
  }

 private:
  // A step byte's low three bits pick what happens, the upper five the pause after it. The controller's
  // bytes and the cable concern the picked unit; a press clicks its tab first and presses the button of
  // the panel on show, which is another unit's while the tab strip is disabled.
  void runStep(FuzzInput& input) {
    const std::uint8_t step = input.byte();
    switch (step & 7) {
      case 0:
        picked_ = static_cast<int>(input.choice(3));
        break;
      case 1:
        window_.port(picked_).receive(input.piece(255));
        break;
      case 2:
        window_.port(picked_).receive(cannedReplies(input.choice(4)));
        break;
      case 3:
        window_.clickTab(picked_);
        window_.clickConnectButton(shownUnit());
        break;
      case 4: {
        window_.clickTab(picked_);
        const int shown = shownUnit();
        window_.unit(shown).controls.ComboComExar->setEditText(portText(shown, input.choice(4)));
        window_.clickConnectButton(shown);
        break;
      }
      case 5:
        window_.port(picked_).portGone();
        break;
      case 6:
        window_.port(picked_).cablePluggedIn();
        break;
      default:
        // WRITE, whose settings the save question at Disconnect then asks about.
        window_.clickTab(picked_);
        QTest::mouseClick(window_.unit(shownUnit()).controls.Command7, Qt::LeftButton);
        break;
    }
    window_.platform().advance(pauses[step >> 3]);
    // The event loop's turn between two steps of the user, as in the running program: what the step posted
    // (layout and update requests, deferred deletes) is handled, and does not pile up over the run.
    QCoreApplication::processEvents();
    window_.checkAndForget();
  }

  int shownUnit() { return window_.tabStrip().currentIndex(); }

  // MEROVAN_FUZZ_HISTORY names the folder for it (the working folder unless set).
  void keepHistory() {
    const char* place = std::getenv("MEROVAN_FUZZ_HISTORY");
    const std::filesystem::path folder = std::filesystem::path(place ? place : ".") /
                                         ("fuzz_window_session-history-" + std::to_string(::getpid()));
    const std::filesystem::path written = history_.writeTo(folder);
    if (written.empty()) {
      std::cerr << "the inputs before the fault could not be written to " << folder << std::endl;
    } else {
      std::cerr << "the inputs up to the fault, oldest first: " << written.string()
                << " (fuzz_window_session_replay replays them in order)" << std::endl;
    }
  }

  WindowUnderFuzz window_;
  merovan::fuzz::InputHistory history_{1000};
  int picked_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Never destroyed: the window lives as long as the process, as the application does.
  static Session* const session = new Session;
  session->run(data, size);
  return 0;
}
