// Default settings written and saved in four frames, each followed by a pause, then a fresh read-out.
#include "protocol/formatting_recovery.h"

#include "context/message.h"
#include "context/send_frame.h"
#include "context/unit_timers.h"
#include "protocol/frames.h"

namespace merovan::protocol {

namespace {

constexpr std::uint64_t defaultMaxTravelSteps = 14323;
constexpr std::uint64_t defaultGearRatioHundredThousandths = 20940;
constexpr int defaultModelIndex = 1;
constexpr std::uint64_t defaultCoefficientThousandths = 100;

bool sendDefaultsAndSave(context::Program& program, core::UnitIndex unit) {
  platform::Clock& clock = program.platform.clock();
  for (std::string frame :
       {maxTravelFrame(defaultMaxTravelSteps), gearRatioFrame(defaultGearRatioHundredThousandths),
        tempCompFrame(defaultModelIndex, defaultCoefficientThousandths, false)}) {
    if (!context::sendFrameFromBuffer(program, unit, std::move(frame))) return false;
    clock.wait(recoveryFramePause);
  }
  if (!context::sendFrame(program, unit, saveSettingsFrame)) return false;
  clock.wait(recoveryFramePause);
  return true;
}

}  // namespace

void runFormattingRecovery(context::Program& program, core::UnitIndex unit) {
  context::stopUnitTimers(program, unit);
  context::tellUser(program, recoveryStartMessage, platform::BoxIcon::Warning);
  if (!sendDefaultsAndSave(program, unit)) return;
  context::tellUser(program, recoveryDoneMessage, platform::BoxIcon::Warning);
  context::startReadout(program, unit);
}

}  // namespace merovan::protocol
