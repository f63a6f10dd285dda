// The thin shell around the controller: waits on the line, feeds the controller the bytes and the
// elapsed real time, writes out its replies, its log and its saves.
#pragma once

#include <filesystem>
#include <optional>

#include <signal.h>

#include "controller.h"
#include "core/monotonic_clock.h"
#include "frame_log.h"
#include "serial_endpoint.h"

namespace merovan::sim {

enum class RunEnd {
  Stopped,     ///< a stop signal arrived
  HungUp,      ///< the hang-up fault's time came
  LineFailed,  ///< the device failed or went away
};

struct RunContext {
  SerialEndpoint& line;
  Controller& controller;
  const core::MonotonicClock& realTime;            ///< what the controller's clock is kept up with
  FrameLog* log = nullptr;                         ///< no log when null
  std::optional<std::filesystem::path> stateFile;  ///< where ":FFPOWER#" saves; nowhere when empty
  sigset_t waitMask;                               ///< lets the stop signals through while waiting
};

RunEnd runSimulator(RunContext& context);

}  // namespace merovan::sim
