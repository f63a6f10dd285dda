// Default settings written and saved in four frames, each followed by a pause, then a fresh read-out.
#include "protocol/formatting_recovery.h"

#include "codec/controller_settings.h"
#include "codec/frames.h"
#include "unit/message.h"
#include "unit/send_frame.h"
#include "unit/unit_timers.h"

namespace merovan::protocol {

namespace {

bool sendDefaultsAndSave(unit::Unit& unit) {
  platform::Clock& clock = unit.shared.platform.clock();
  for (std::string frame :
       {codec::maxTravelFrame(codec::factoryMaxTravelSteps),
        codec::gearRatioFrame(codec::factoryGearRatioHundredThousandths),
        codec::tempCompFrame(codec::factoryModelIndex, codec::factoryCoefficientThousandths, false)}) {
    if (!unit::sendFrameFromBuffer(unit, std::move(frame))) return false;
    clock.wait(recoveryFramePause);
  }
  if (!unit::sendFrame(unit, codec::saveSettingsFrame)) return false;
  clock.wait(recoveryFramePause);
  return true;
}

}  // namespace

void runFormattingRecovery(unit::Unit& unit) {
  // Its timers stop with the read-out's deadline: the read-out that follows gets its own five seconds.
  unit::stopUnitTimers(unit);
  unit::tellUser(unit.shared, recoveryStartMessage, platform::BoxIcon::Warning);
  if (!sendDefaultsAndSave(unit)) return;
  unit::tellUser(unit.shared, recoveryDoneMessage, platform::BoxIcon::Warning);
  unit::startReadout(unit);
}

}  // namespace merovan::protocol
