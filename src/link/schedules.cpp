// Read-out and polling: which request each tick sends, and the timer settings behind them.
#include "link/schedules.h"

#include <array>
#include <string_view>

#include "codec/frames.h"
#include "codec/reply_forms.h"
#include "link/line_health.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::link {

namespace {

// Indexed by readoutStep; steps 2 to 9 send, step 1 ends the sequence.
constexpr std::array<std::string_view, 10> readoutFrames{"",
                                                         "",
                                                         codec::askMaxTravelFrame,
                                                         codec::askGearRatioFrame,
                                                         codec::askTempCompFrame,
                                                         codec::askSlewRateFrame,
                                                         codec::askTempSamplesFrame,
                                                         codec::askDescriptionFrame,
                                                         codec::askFirmwareFrame,
                                                         codec::askAccelRampFrame};

// A poll's request and the code of the reply it asks for.
struct PollRequest {
  std::string_view frame;
  std::string_view replyCode;
};

// Indexed by pollStep; steps 4, 3, 2 send.
constexpr std::array<PollRequest, 5> pollRequests{{{},
                                                   {},
                                                   {codec::askStepCountFrame, codec::stepCountReply.code},
                                                   {codec::askTemperatureFrame, codec::temperatureReply.code},
                                                   {codec::askPositionFrame, codec::positionReply.code}}};
constexpr std::uint8_t lastReadoutRequestStep = 2;

void sendScheduledFrame(unit::Unit& unit, std::string_view frame) {
  // A port that has gone just drops the request; the schedule carries on.
  unit::sendFrame(unit, frame);
  unit::traceFrameSent(unit.shared, frame);
}

}  // namespace

void onReadoutTick(unit::Unit& unit) {
  std::uint8_t& step = unit.record.readoutStep;
  if (step >= 2 && step <= unit::readoutFirstStep) sendScheduledFrame(unit, readoutFrames[step]);
  if (step == lastReadoutRequestStep) watchReadoutEnd(unit);
  unit.shared.platform.clock().wait(requestPause);
  if (step == 1) unit.readoutTimer->stop();
  if (step > 0) --step;
}

void onPollTick(unit::Unit& unit) {
  if (core::isSet(unit.record.jogActive)) return;
  std::uint8_t& step = unit.record.pollStep;
  if (step >= 2 && step <= unit::pollFirstStep) {
    watchPoll(unit, pollRequests[step].replyCode);
    sendScheduledFrame(unit, pollRequests[step].frame);
  }
  unit.shared.platform.clock().wait(requestPause);
  if (step == 2) step = unit::pollFirstStep + 1;
  if (step > 0) --step;
}

}  // namespace merovan::link
