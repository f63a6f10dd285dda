// The session's commands: moves followed by their step count until the focuser stands, sync, abort, the
// settings write with the window's checks, and save.
#include <algorithm>
#include <cmath>

#include "codec/frames.h"
#include "codec/reply_forms.h"
#include "core/number_rules.h"
#include "session/session.h"

namespace merovan::session {

namespace {

std::string number(double value) {
  return core::formatNumber(value, '.');
}

bool within(double value, double lowest, double highest) {
  return value >= lowest && value <= highest;
}

// The range each edited setting is checked against, as the window checks a box when it is left; the
// message names the setting and its range.
std::optional<std::string> rangeRefusal(const SettingsEdit& edit) {
  struct Check {
    bool given;
    double value;
    double lowest;
    double highest;
    const char* name;
  };
  const Check checks[] = {
      {edit.modelIndex.has_value(), edit.modelIndex.value_or(0) * 1.0, 0, codec::highestModelIndex,
       "model index"},
      {edit.coefficient.has_value(), edit.coefficient.value_or(0), 0, codec::highestCoefficient,
       "temperature coefficient"},
      {edit.gearRatio.has_value(), edit.gearRatio.value_or(0), 0, codec::highestGearRatio, "gear ratio"},
      {edit.maxTripMm.has_value(), edit.maxTripMm.value_or(0), codec::lowestMaxTripMm,
       codec::highestMaxTripMm, "maximum trip in millimetres"},
      {edit.slewRate.has_value(), edit.slewRate.value_or(0) * 1.0, codec::lowestSlewRate,
       codec::highestSlewRate, "slew rate"},
      {edit.accelRamp.has_value(), edit.accelRamp.value_or(0) * 1.0, codec::lowestAccelRamp,
       codec::highestAccelRamp, "acceleration ramp"},
      {edit.sampleSetting.has_value(), edit.sampleSetting.value_or(0) * 1.0, 0, codec::highestSampleSetting,
       "sample setting"},
  };
  for (const Check& check : checks) {
    if (check.given && !within(check.value, check.lowest, check.highest))
      return "The " + std::string(check.name) + " must be from " + number(check.lowest) + " to " +
             number(check.highest) + ", not " + number(check.value) + "; nothing was written.";
  }
  return std::nullopt;
}

std::string burstRefusalText(codec::BurstRefusal refusal) {
  switch (refusal) {
    case codec::BurstRefusal::ModelIndex:
      return "The model index has no frame field; nothing was written.";
    case codec::BurstRefusal::Coefficient:
      return "The temperature coefficient does not fit its three digits; nothing was written.";
    case codec::BurstRefusal::GearRatio:
      return "The gear ratio does not fit its five digits; nothing was written.";
    case codec::BurstRefusal::MaxTrip:
      return "The maximum trip has no whole millimetres to write; nothing was written.";
    case codec::BurstRefusal::MaxPosition:
      break;
  }
  return "The maximum trip needs more than 9999999 steps at this gear ratio, so nothing was written. Check "
         "the gear ratio and the maximum trip.";
}

}  // namespace

// Unless the max trip or the gear ratio differs from what the controller reported, the maximum travel goes
// back as it was read: the whole millimetres of the max trip would take up to one off it with every write.
// A client that sends every setting back sends the ones it did not change as it was shown them.
bool Session::keepsMaxTravel(const codec::BurstSettings& toWrite) const {
  // Far below a step, far above a double's error at the largest max trip.
  constexpr double binaryRoundingMm = 1e-9;
  const bool sameGearRatio = core::roundHalfEven(toWrite.gearRatio * codec::gearRatioFieldScale) ==
                             settings_.gearRatioHundredThousandths;
  const bool sameMaxTrip =
      std::fabs(toWrite.maxTripMm - maxTripMm()) <= maxTripEchoToleranceMm + binaryRoundingMm;
  return sameGearRatio && sameMaxTrip;
}

bool Session::refuse(std::string text) {
  log(LogLevel::Error, std::move(text));
  return false;
}

// The controller keeps the focuser within its maximum travel; before that is read, within the step field.
std::uint32_t Session::highestStep() const {
  return maxTravelSteps().value_or(mostStepNumber);
}

std::optional<std::string> Session::beyondTravel(std::uint32_t step) const {
  if (step <= highestStep()) return std::nullopt;
  return "Step " + std::to_string(step) + " lies beyond the maximum travel of " +
         std::to_string(highestStep()) + " steps.";
}

bool Session::canCommand(std::string_view what) {
  if (link_ != Link::Open)
    return refuse("Cannot " + std::string(what) + ": the line to the controller is not open.");
  if (!answering_) return refuse("Cannot " + std::string(what) + ": the controller does not answer.");
  if (readoutRunning_ || !framesToConfirm_.empty())
    return refuse("Cannot " + std::string(what) + " while the settings are being written or read.");
  return true;
}

void Session::startMove(std::uint32_t target, std::string frame) {
  const Millis now = clock_.now();
  commands_.push_back(Outgoing::command(std::move(frame)));
  motion_ = Motion::Moving;
  motionStanding_ = Standing::InProgress;
  target_ = target;
  lastReading_ = stepCount_;
  lastChangeAt_ = lastReadingAt_ = now;
  nextPollAt_ = now + movingPollInterval;
  changes_ |= MotionChanged;
  advance();
}

bool Session::gotoAbsolute(std::uint32_t target) {
  if (!canCommand("move")) return false;
  if (const auto refusal = beyondTravel(target)) return refuse(*refusal);
  startMove(target, codec::gotoAbsoluteFrame(target));
  return true;
}

bool Session::moveRelative(codec::Direction direction, std::uint32_t steps) {
  if (!canCommand("move")) return false;
  if (motion_ != Motion::Resting) return refuse("A relative move waits until the focuser stands.");
  if (!stepCount_) return refuse("A relative move needs the position, which has not been read yet.");
  if (steps == 0 || steps > mostRelativeSteps)
    return refuse("A relative move takes 1 to " + std::to_string(mostRelativeSteps) + " steps.");
  // The controller keeps the focuser within 0 and its maximum travel, and so does the target.
  const std::uint32_t highest = highestStep();
  const std::uint32_t from = *stepCount_;
  const std::uint32_t target = direction == codec::Direction::Positive
                                   ? (highest - std::min(from, highest) < steps ? highest : from + steps)
                                   : (from < steps ? 0 : from - steps);
  startMove(target, codec::gotoIncrementalFrame(direction, steps));
  return true;
}

bool Session::abort() {
  if (link_ != Link::Open) return refuse("Cannot stop: the line to the controller is not open.");
  commands_.push_front(Outgoing::command(std::string(codec::stopFrame)));
  const Millis now = clock_.now();
  if (motion_ == Motion::Moving) {
    // The focuser ramps down: it stays in progress, followed until it stands.
    motion_ = Motion::Stopping;
    lastChangeAt_ = lastReadingAt_ = now;
  }
  changes_ |= MotionChanged;
  advance();
  return true;
}

bool Session::sync(std::uint32_t stepNumber) {
  if (!canCommand("sync")) return false;
  if (motion_ != Motion::Resting) return refuse("Sync waits until the focuser stands.");
  if (const auto refusal = beyondTravel(stepNumber)) return refuse(*refusal);
  commands_.push_back(Outgoing::command(codec::syncAbsoluteFrame(stepNumber)));
  // The step count read next shows what the controller took.
  requests_.push_front(Outgoing::request(codec::stepCountRequest));
  stepCount_ = lastReading_ = stepNumber;
  changes_ |= PositionChanged;
  advance();
  return true;
}

bool Session::editSettings(const SettingsEdit& edit) {
  if (!canCommand("write the settings")) return false;
  if (motion_ != Motion::Resting) return refuse("The settings are written when the focuser stands.");
  if (const auto refusal = rangeRefusal(edit)) return refuse(*refusal);
  codec::BurstSettings s = codec::burstSettingsFor(settings_);
  s.modelIndex = edit.modelIndex.value_or(s.modelIndex);
  s.coefficient = edit.coefficient.value_or(s.coefficient);
  s.compensationOn = edit.compensationOn.value_or(s.compensationOn);
  s.gearRatio = edit.gearRatio.value_or(s.gearRatio);
  s.maxTripMm = edit.maxTripMm.value_or(s.maxTripMm);
  s.slewRate = edit.slewRate.value_or(s.slewRate);
  s.accelRamp = edit.accelRamp.value_or(s.accelRamp);
  s.sampleSetting = edit.sampleSetting.value_or(s.sampleSetting);
  s.description = edit.description.value_or(s.description);
  if (keepsMaxTravel(s)) s.maxTravelSteps = settings_.maxTravelSteps;
  if (const auto refusal = codec::burstRefusal(s)) return refuse(burstRefusalText(*refusal));
  for (const codec::BurstFrame& frame : codec::burstFrames(s)) {
    commands_.push_back(Outgoing::command(frame.text, frame.pauseAfter));
    framesToConfirm_.push_back(frame.text);
  }
  // As after the window's WRITE: the read-out shows what the controller now holds.
  queueReadout();
  log(LogLevel::Info, "Writing the settings.");
  advance();
  return true;
}

void Session::setRestingPollInterval(Millis interval) {
  restingPollInterval_ = std::max(interval, lowestRestingPollInterval);
  // A shorter interval takes effect at once; a longer one from the next poll on.
  if (motion_ == Motion::Resting) nextPollAt_ = std::min(nextPollAt_, clock_.now() + restingPollInterval_);
}

bool Session::save() {
  if (!canCommand("save the settings")) return false;
  commands_.push_back(Outgoing::command(std::string(codec::saveSettingsFrame), pauseAfterSave));
  log(LogLevel::Info, "The controller saves its settings.");
  advance();
  return true;
}

void Session::takeStepCount(std::uint32_t steps) {
  const Millis now = clock_.now();
  stepCount_ = steps;
  positionFault_ = false;
  changes_ |= PositionChanged;
  if (motion_ == Motion::Resting) {
    if (motionStanding_ == Standing::InProgress) {
      motionStanding_ = Standing::Settled;
      changes_ |= MotionChanged;
    }
  } else {
    lastReadingAt_ = now;
    const bool still = lastReading_ == steps;
    if (!still) lastChangeAt_ = now;
    if (motion_ == Motion::Moving && steps == target_) {
      endMove(Standing::Settled);
      log(LogLevel::Info, "The focuser stands at step " + std::to_string(steps) + ".");
    } else if (still && now - lastChangeAt_ >= standstillTime) {
      // A stopped move ends where the focuser stands; one that stands short of its target has failed.
      const bool aborted = motion_ == Motion::Stopping;
      endMove(aborted ? Standing::Settled : Standing::Faulty);
      if (aborted) {
        log(LogLevel::Info, "The focuser stopped at step " + std::to_string(steps) + ".");
      } else {
        log(LogLevel::Warning, "The focuser stopped at step " + std::to_string(steps) + ", not at step " +
                                   std::to_string(target_) + ".");
      }
    }
  }
  lastReading_ = steps;
}

void Session::watchMotion() {
  if (motion_ == Motion::Resting || clock_.now() - lastReadingAt_ < lostTrackTime) return;
  endMove(Standing::Faulty);
  log(LogLevel::Warning, "No step count could be read for " + std::to_string(lostTrackTime.count() / 1000) +
                             " s; where the focuser stopped is not known.");
}

void Session::endMove(Standing standing) {
  motion_ = Motion::Resting;
  motionStanding_ = standing;
  nextPollAt_ = clock_.now() + restingPollInterval_;
  changes_ |= MotionChanged;
}

}  // namespace merovan::session
