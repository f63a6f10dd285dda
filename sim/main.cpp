// merovan-sim: one simulated focuser controller on a pseudo-terminal or a serial device.
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller.h"
#include "core/monotonic_clock.h"
#include "frame_log.h"
#include "number_text.h"
#include "platform/port_registry.h"
#include "run_loop.h"
#include "serial_endpoint.h"
#include "sim_options.h"
#include "state_file.h"
#include "stop_signals.h"

namespace {

using namespace merovan::sim;
namespace platform = merovan::platform;

// Parses the command line, then prints the help or version text or runs one simulated controller
// until it is stopped, hangs up or loses its line. The order of the setup matters: the line is
// opened first, its port number shapes the default description and identity, and those go into the
// controller before the loop starts. Cleanup rests on destructors, so an early return also undoes
// whatever was already set up.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

int fail(const std::string& message) {
  std::cerr << "merovan-sim: " << message << '\n';
  return exitFailed;
}

std::optional<ControllerState> initialState(const SimOptions& options, const std::string& description) {
  ControllerState state;
  // The default description goes in before the file is loaded, so that loading can replace it.
  state.settings.description = fixedWidthText(description, descriptionLength);
  if (!options.stateFile) return state;
  // Only Unreadable ends the start; after any other result the run goes on with the state as
  // loadStateFile left it.
  if (loadStateFile(*options.stateFile, state) == LoadResult::Unreadable) return std::nullopt;
  return state;
}

// The pseudo-terminal's entry in the port lists: claimed when made, removed when the run ends by any way,
// so that no way out leaves the port listed.
class PortListing {
 public:
  explicit PortListing(const std::string& devicePath) : comNumber_(platform::registerPort(devicePath)) {
    // A failed claim does not stop the run: it goes on unlisted, and comNumber() stays empty.
    if (!comNumber_) std::cerr << "merovan-sim: the port list is full or cannot be written; not listed\n";
  }
  ~PortListing() {
    if (comNumber_) platform::unregisterPort(*comNumber_);
  }
  // A copy would unregister the same number a second time.
  PortListing(const PortListing&) = delete;
  PortListing& operator=(const PortListing&) = delete;

  std::optional<int> comNumber() const { return comNumber_; }

 private:
  std::optional<int> comNumber_;
};

// Names that tell several simulators apart in the program's window: "Simulator COM97", "MRVSIM-COM97".
std::string unitName(std::optional<int> comNumber) {
  return comNumber ? "COM" + wholeNumberText(*comNumber) : std::string{};
}

int runWith(const SimOptions& options) {
  // Comes before anything that needs undoing. The loop hands this mask to ppoll, so a stop signal
  // ends in an ordinary return and the destructors run.
  const auto waitMask = holdStopSignals();
  auto opened = options.device ? SerialEndpoint::openSerialDevice(*options.device)
                               : SerialEndpoint::openPseudoTerminal();
  if (auto* error = std::get_if<std::string>(&opened)) return fail(*error);
  // Refers into `opened`, which must outlive it. `listing` is declared later, so the port is
  // unlisted before the line closes.
  auto& line = *std::get<std::unique_ptr<SerialEndpoint>>(opened);

  // The far end of a cable is the program's port, so only a pseudo-terminal is listed.
  std::optional<PortListing> listing;
  if (options.registerPort && !options.device) listing.emplace(line.devicePath());
  const std::optional<int> comNumber = listing ? listing->comNumber() : std::nullopt;

  ControllerSetup setup;
  const auto state = initialState(options, "Simulator " + unitName(comNumber));
  if (!state) return fail("cannot read the state file " + options.stateFile->string());
  setup.state = *state;
  // An identity from the options wins; otherwise port 97 gives "MRVSIM-COM97" and an unlisted line
  // gives "MRVSIM".
  setup.identity.identityCode = fixedWidthText(
      options.identityCode.value_or(comNumber ? "MRVSIM-" + unitName(comNumber) : "MRVSIM"), identityLength);
  setup.temperature = options.temperature;
  setup.faults = options.faults;
  setup.seed = options.seed;
  Controller controller(setup);

  std::unique_ptr<FrameLog> log;
  if (options.logFile) {
    log = FrameLog::open(*options.logFile, std::chrono::system_clock::now());
    if (!log) return fail("cannot open the log file " + options.logFile->string());
    log->note(controller.now(), "started on " + line.devicePath() +
                                    (comNumber ? " as " + unitName(comNumber) : std::string(", not listed")));
  }

  // std::endl flushes, so a program reading this output through a pipe gets the path before the
  // loop starts waiting.
  std::cout << line.devicePath() << std::endl;
  if (comNumber) std::cerr << "merovan-sim: " << line.devicePath() << " is " << unitName(comNumber) << '\n';

  const merovan::core::SteadyClock realTime;
  // Holds references and a plain log pointer, null without a log file, so the objects above must
  // live until runSimulator returns.
  RunContext context{line, controller, realTime, log.get(), options.stateFile, waitMask};
  const auto end = runSimulator(context);
  const std::string reason = end == RunEnd::Stopped  ? "stopped"
                             : end == RunEnd::HungUp ? "hung up as asked"
                                                     : "the line failed";
  if (log) log->note(controller.now(), reason);
  // A hang-up that was asked for counts as success, like a stop signal; only a failed line gives
  // exitFailed.
  if (end == RunEnd::LineFailed) return fail(line.devicePath() + ": " + reason);
  return exitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* complaint = std::get_if<std::string>(&parsed)) {
    std::cerr << "merovan-sim: " << *complaint << "\nTry merovan-sim --help.\n";
    return exitUsage;
  }
  const auto& options = std::get<SimOptions>(parsed);
  // Help and version return before any device is opened, and help wins when both are asked for.
  if (options.showHelp) {
    std::cout << simHelpText();
    return exitOk;
  }
  if (options.showVersion) {
    std::cout << simVersionText() << '\n';
    return exitOk;
  }
  return runWith(options);
}
