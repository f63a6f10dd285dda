// Read-out and polling: which request each tick sends, and the timer settings behind them.
#include "link/schedules.h"

#include <array>
#include <string_view>

#include "context/send_frame.h"
#include "context/unit_timers.h"
#include "protocol/frames.h"

namespace merovan::link {

namespace {

// Indexed by readoutStep; steps 2 to 9 send, step 1 ends the sequence.
constexpr std::array<std::string_view, 10> readoutFrames{"",
                                                         "",
                                                         protocol::askMaxTravelFrame,
                                                         protocol::askGearRatioFrame,
                                                         protocol::askTempCompFrame,
                                                         protocol::askSlewRateFrame,
                                                         protocol::askTempSamplesFrame,
                                                         protocol::askDescriptionFrame,
                                                         protocol::askFirmwareFrame,
                                                         protocol::askAccelRampFrame};

// Indexed by pollStep; steps 4, 3, 2 send.
constexpr std::array<std::string_view, 5> pollFrames{
    "", "", protocol::askStepCountFrame, protocol::askTemperatureFrame, protocol::askPositionFrame};

void sendScheduledFrame(context::Program& program, core::UnitIndex unit, std::string_view frame) {
  // A port that has gone just drops the request; the schedule carries on.
  context::sendFrame(program, unit, frame);
  context::traceFrameSent(program, frame);
}

}  // namespace

void onReadoutTick(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  std::uint8_t& step = u.record.readoutStep;
  if (step >= 2 && step <= context::readoutFirstStep) sendScheduledFrame(program, unit, readoutFrames[step]);
  program.platform.clock().wait(requestPause);
  if (step == 1) u.readoutTimer->stop();
  if (step > 0) --step;
}

void onPollTick(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  if (core::isSet(u.record.jogActive)) return;
  std::uint8_t& step = u.record.pollStep;
  if (step >= 2 && step <= context::pollFirstStep) sendScheduledFrame(program, unit, pollFrames[step]);
  program.platform.clock().wait(requestPause);
  if (step == 2) step = context::pollFirstStep + 1;
  if (step > 0) --step;
}

}  // namespace merovan::link
