// Read-out and polling: which request each tick sends, and the timer settings behind them.
#include "link/schedules.h"

#include <array>
#include <string_view>

#include "codec/requests.h"
#include "link/line_health.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::link {

namespace {

// The read-out's requests go out at steps 9 down to 2; step 1 ends the sequence.
constexpr std::uint8_t lastReadoutRequestStep = 2;
static_assert(unit::readoutFirstStep - lastReadoutRequestStep + 1 == codec::readoutRequests.size());

const codec::Request& readoutRequestAt(std::uint8_t step) {
  return codec::readoutRequests[unit::readoutFirstStep - step];
}

// Indexed by pollStep; steps 4, 3, 2 send.
constexpr std::array<codec::Request, 5> pollRequests{
    {{}, {}, codec::stepCountRequest, codec::temperatureRequest, codec::positionRequest}};

void sendScheduledFrame(unit::Unit& unit, std::string_view frame) {
  // A port that has gone just drops the request; the schedule carries on.
  unit::sendFrame(unit, frame);
  unit::traceFrameSent(unit.shared, frame);
}

}  // namespace

void onReadoutTick(unit::Unit& unit) {
  std::uint8_t& step = unit.record.readoutStep;
  if (step >= lastReadoutRequestStep && step <= unit::readoutFirstStep)
    sendScheduledFrame(unit, readoutRequestAt(step).frame);
  if (step == lastReadoutRequestStep) watchReadoutEnd(unit);
  unit.shared.platform.clock().wait(requestPause);
  if (step == 1) unit.readoutTimer->stop();
  if (step > 0) --step;
}

void onPollTick(unit::Unit& unit) {
  if (core::isSet(unit.record.jogActive)) return;
  std::uint8_t& step = unit.record.pollStep;
  if (step >= 2 && step <= unit::pollFirstStep) {
    watchPoll(unit, pollRequests[step].reply.code);
    sendScheduledFrame(unit, pollRequests[step].frame);
  }
  unit.shared.platform.clock().wait(requestPause);
  if (step == 2) step = unit::pollFirstStep + 1;
  if (step > 0) --step;
}

}  // namespace merovan::link
