// The simulated focuser controller: frames in, replies out, mechanics on the controller's clock.
#include "controller.h"

#include <algorithm>
#include <cmath>

#include "codec/command_grammar.h"
#include "codec/frames.h"
#include "codec/reply_writing.h"
#include "codec/requests.h"
#include "codec/settings_burst.h"
#include "reply_writers.h"
#include "settings_writes.h"

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

// Turns received bytes into state changes and queued replies, and moves the simulated mechanics on
// in steps of one millisecond. A frame cut out by the reader is parsed, then either changes the
// settings, starts or ends a motion, asks for a save, or is answered. The two public entry points
// share the clock: one stamps log entries with it, the other advances it together with motion,
// temperature and output. Temperature compensation runs off that same clock and steers the same
// drive as the commands do.
constexpr auto compensationInterval = 1s;
constexpr std::uint32_t lineNoiseSeedOffset = 0x9E3779B9;  // keeps the noise apart from the temperatures
// The gear ratio counts hundredths of a millimetre per step: mm per step = field / scale / 100.
constexpr double gearRatioHundredThousandthsPerMmPerStep = codec::gearRatioFieldScale * 100;

}  // namespace

Controller::Controller(const ControllerSetup& setup)
    : settings_(setup.state.settings),
      identity_(setup.identity),
      faults_(setup.faults),
      motion_(setup.state.positionSteps, setup.state.settings.maxTravelSteps),
      sensor_(setup.temperature, setup.seed),
      output_(setup.faults.characterInterval, setup.faults.garbagePerSecond,
              setup.seed + lineNoiseSeedOffset) {}

void Controller::receive(std::string_view bytes) {
  // Once the line is dead, bytes are dropped without even a log entry.
  if (hungUp()) return;
  for (auto& piece : reader_.receive(bytes)) {
    if (piece.kind == ReceivedPiece::Kind::Skipped) {
      log(LogEntry::Kind::Skipped, std::move(piece.bytes));
    } else if (pullsTheLine(piece.bytes)) {
      // As if the cable came out while the frame was on it: nothing of it or after it is carried out.
      hungUpOnFrame_ = true;
      // Returning here also drops the later pieces of this batch; earlier ones have already been
      // carried out.
      return log(LogEntry::Kind::HungUpOn, std::move(piece.bytes));
    } else {
      handleFrame(piece.bytes);
    }
  }
}

void Controller::advance(std::chrono::milliseconds elapsed) {
  // The hang-up is tested before each millisecond, so the clock stops exactly on it: with
  // hangUpAfter at 50 ms, advance(200ms) leaves now_ at 50.
  for (auto left = elapsed.count(); left > 0 && !hungUp(); --left) {
    now_ += 1ms;
    motion_.advance(1ms, MotionProfile{settings_.slewRate, settings_.accelRamp});
    sensor_.advance(1ms);
    output_.advance(1ms);
    // Tied to the clock, not to the call, so it falls at 1000, 2000, ... ms however the run loop
    // splits the elapsed time.
    if (now_ % compensationInterval == 0ms) compensate();
  }
}

bool Controller::hungUp() const {
  return hungUpOnFrame_ || (faults_.hangUpAfter && now_ >= *faults_.hangUpAfter);
}

bool Controller::pullsTheLine(std::string_view frame) const {
  return std::ranges::any_of(faults_.hangUpOn,
                             [frame](const std::string& start) { return frame.starts_with(start); });
}

std::optional<std::chrono::milliseconds> Controller::untilNextEvent() const {
  auto next = output_.untilNextCharacter();
  if (faults_.hangUpAfter) {
    // A deadline already passed counts as 0 rather than a negative wait. Due at 5000 ms with the
    // clock at 4200 gives 800, unless a character leaves sooner.
    const auto hangUpDue = std::max(*faults_.hangUpAfter - now_, 0ms);
    next = next ? std::min(*next, hangUpDue) : hangUpDue;
  }
  return next;
}

ControllerState Controller::state() const {
  return {motion_.positionSteps(), settings_};
}

void Controller::handleFrame(const std::string& frame) {
  const auto command = codec::parseCommandFrame(frame);
  if (!command) return log(LogEntry::Kind::Malformed, frame);
  if (codec::isSettingWriteCode(command->code)) {
    // Works on a returned copy, so a refused write leaves settings_ untouched.
    const auto updated = applySettingWrite(settings_, command->code, command->payload);
    if (!updated) return log(LogEntry::Kind::Refused, frame);
    log(LogEntry::Kind::Received, frame);
    return applyWrite(command->code, *updated);
  }
  // Logged before it is carried out, so the entry stands ahead of the reply it causes.
  log(LogEntry::Kind::Received, frame);
  carryOut(command->code, command->payload);
}

void Controller::carryOut(char code, const std::string& payload) {
  switch (code) {
    case codec::commandCodes::moveUp:
      userMotion();
      return motion_.goTo(settings_.maxTravelSteps);
    case codec::commandCodes::moveDown:
      userMotion();
      return motion_.goTo(0);
    case codec::commandCodes::stop:
      userMotion();
      return motion_.stop();
    case codec::commandCodes::gotoAbsolute:
      userMotion();
      return motion_.goTo(digitsValue(payload).value_or(0));
    case codec::commandCodes::gotoIncremental:
      userMotion();
      // Counts from the present position, not from a pending target: at 5000 on the way to 8000, a
      // distance of 100 heads for 5100.
      return motion_.goTo(motion_.positionSteps() + moveByDistance(payload));
    case codec::commandCodes::syncAbsolute:
      userMotion();
      return motion_.sync(digitsValue(payload).value_or(0));
    case codec::commandCodes::saveSettings:
      // A snapshot of this moment, even in mid-motion; a second save before the first is taken
      // replaces it.
      saveRequest_ = state();
      return;
    default:
      return answer(code, payload);
  }
}

void Controller::applyWrite(char code, const codec::ControllerSettings& updated) {
  settings_ = updated;
  // The drive keeps its own copy of the limit, which has to follow the stored setting.
  if (code == codec::commandCodes::maxTravel) motion_.limitTo(settings_.maxTravelSteps);
  // New coefficient or switch: compensation starts afresh from here and now.
  if (code == codec::commandCodes::tempComp || code == codec::commandCodes::gearRatio)
    compensationReference_.reset();
}

void Controller::answer(char code, const std::string& payload) {
  const std::optional<codec::Request> request = codec::requestForCommand(code, payload);
  if (!request) return;
  ReplySources sources{motion_.positionSteps(), settings_, identity_, sensor_};
  reply(request->reply, replyData(request->reply, sources));
}

void Controller::reply(const codec::ReplyForm& form, std::string data) {
  // A withheld reply leaves no Sent entry either.
  if (faults_.silent || (faults_.withholdMaxTravel && form.code == codec::maxTravelReply.code)) return;
  // Spoiled before framing, so the faults touch the data and not the frame around it.
  auto frame = codec::replyFrame(form, spoilReplyData(form, std::move(data), faults_));
  // Has to come before the log entry, which moves the frame's bytes away.
  output_.send(frame);
  log(LogEntry::Kind::Sent, std::move(frame));
}

// Compensation calls goTo directly and bypasses this, so its own moves keep their reference.
void Controller::userMotion() {
  compensationReference_.reset();
}

void Controller::compensate() {
  // A zero gear ratio would be a divisor below, and a motion under way is left to finish first.
  if (!settings_.compensationOn || settings_.gearRatioHundredThousandths == 0 || motion_.moving()) return;
  if (!compensationReference_) {
    compensationReference_ = CompensationReference{sensor_.airC(), motion_.positionSteps()};
    return;
  }
  // Cooling moves the focuser up by the coefficient's millimetres per degree.
  const double mmPerDegree = settings_.coefficientThousandths / 1000.0;
  const double stepsPerMm = gearRatioHundredThousandthsPerMmPerStep / settings_.gearRatioHundredThousandths;
  const double change = sensor_.airC() - compensationReference_->airC;
  // Measured from the fixed reference, not from the last correction, so rounding errors do not add
  // up. A coefficient of 40 is 0.04 mm per degree; cooling by 2 degrees at 1000 steps per mm puts
  // the target 80 steps above the reference.
  const auto target =
      compensationReference_->positionSteps + std::llround(-change * mmPerDegree * stepsPerMm);
  if (target != motion_.positionSteps()) motion_.goTo(target);
}

void Controller::log(LogEntry::Kind kind, std::string bytes) {
  log_.push_back({now_, kind, std::move(bytes)});
}

}  // namespace merovan::sim
