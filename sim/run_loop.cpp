// The thin shell around the controller, on poll(2).
#include "run_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "state_file.h"
#include "stop_signals.h"

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

constexpr auto idleWake = 1000ms;  // keeps the controller's clock close to real time while idle
constexpr std::size_t readChunk = 256;
// Replies nobody reads pile up only while no program has the line open; beyond this they are dropped.
constexpr std::size_t unsentLimit = 64 * 1024;

timespec asTimespec(std::chrono::milliseconds duration) {
  return timespec{static_cast<time_t>(duration.count() / 1000),
                  static_cast<long>(duration.count() % 1000) * 1'000'000};
}

// Hands everything waiting on the line to the controller; false when the line has failed.
bool readLine(RunContext& context) {
  char bytes[readChunk];
  for (;;) {
    const auto count = ::read(context.line.fd(), bytes, sizeof bytes);
    if (count > 0) {
      context.controller.receive(std::string_view(bytes, static_cast<std::size_t>(count)));
      continue;
    }
    return count < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

// Writes as much as the line takes now; false when the line has failed.
bool writeLine(RunContext& context, std::string& unsent) {
  if (unsent.size() > unsentLimit) unsent.erase(0, unsent.size() - unsentLimit);
  while (!unsent.empty()) {
    const auto count = ::write(context.line.fd(), unsent.data(), unsent.size());
    if (count < 0) return errno == EAGAIN || errno == EINTR;
    unsent.erase(0, static_cast<std::size_t>(count));
  }
  return true;
}

void keepSaves(RunContext& context) {
  const auto settings = context.controller.takeSaveRequest();
  if (!settings) return;
  std::string outcome = "settings saved to " + (context.stateFile ? context.stateFile->string() : "");
  if (!context.stateFile) {
    outcome = "save asked for; without --state nothing is kept";
  } else if (!saveStateFile(*context.stateFile, *settings)) {
    outcome = "cannot save the settings to " + context.stateFile->string();
    std::cerr << "merovan-sim: " << outcome << '\n';
  }
  if (context.log) context.log->note(context.controller.now(), outcome);
}

void writeLog(RunContext& context) {
  for (const auto& entry : context.controller.takeLog()) {
    if (context.log) context.log->record(entry);
  }
}

}  // namespace

RunEnd runSimulator(RunContext& context) {
  auto lastTick = context.realTime.now();
  std::string unsent;
  while (!stopRequested()) {
    const auto wait = std::clamp(context.controller.untilNextEvent().value_or(idleWake), 1ms, idleWake);
    const auto timeout = asTimespec(wait);
    pollfd line{context.line.fd(), static_cast<short>(POLLIN | (unsent.empty() ? 0 : POLLOUT)), 0};
    const int ready = ppoll(&line, 1, &timeout, &context.waitMask);
    if (ready < 0 && errno != EINTR) return RunEnd::LineFailed;

    const auto elapsed = context.realTime.now() - lastTick;
    lastTick += elapsed;
    context.controller.advance(elapsed);

    bool lineWorks = true;
    if (ready > 0 && (line.revents & POLLIN)) lineWorks = readLine(context);
    if (ready > 0 && (line.revents & (POLLERR | POLLHUP | POLLNVAL))) lineWorks = false;
    unsent += context.controller.takeOutput();
    lineWorks = lineWorks && writeLine(context, unsent);
    writeLog(context);
    keepSaves(context);
    if (!lineWorks) return RunEnd::LineFailed;
    if (context.controller.hungUp()) {
      context.line.hangUp();
      return RunEnd::HungUp;
    }
  }
  return RunEnd::Stopped;
}

}  // namespace merovan::sim
