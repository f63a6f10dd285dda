// The focuser's drive: a trapezoidal speed profile integrated millisecond by millisecond.
#include "focuser_motion.h"

#include <algorithm>
#include <cmath>

namespace merovan::sim {
namespace {

// Moves a fractional position towards an optional target, one millisecond at a time. Having a
// target is what counts as moving; goTo and stop merely set the target or the braking flag, and
// the next ticks act on them. Every motion ends in arriveAt, which clears target, velocity and
// braking together.
constexpr double tickSeconds = 0.001;
constexpr double microsecondsPerSecond = 1e6;

// Distance needed to ramp down from `speed` to the start/stop speed.
double stoppingDistance(double speed, double acceleration) {
  // From 2000 steps/s at 2000 steps/s², the ramp down to 100 takes (4000000 - 10000) / 4000 =
  // 997.5 steps.
  if (speed <= startStopSpeedStepsPerSecond) return 0;
  return (speed * speed - startStopSpeedStepsPerSecond * startStopSpeedStepsPerSecond) / (2 * acceleration);
}

}  // namespace

double slewSpeedStepsPerSecond(const MotionProfile& profile) {
  // A period of 500 µs gives 2000 steps/s; the lower bound of 1 keeps a zero from dividing.
  return microsecondsPerSecond / std::max(profile.slewRate, 1);
}

FocuserMotion::FocuserMotion(std::int64_t positionSteps, std::int64_t maxTravelSteps)
    : position_(static_cast<double>(std::clamp<std::int64_t>(positionSteps, 0, maxTravelSteps))),
      maxTravel_(maxTravelSteps) {}

void FocuserMotion::goTo(std::int64_t targetSteps) {
  target_ = std::clamp<std::int64_t>(targetSteps, 0, maxTravel_);
  // A new target cancels a stop in progress; the velocity stays, so the drive ramps on from its
  // present speed.
  braking_ = false;
}

void FocuserMotion::stop() {
  if (target_) braking_ = true;
}

void FocuserMotion::sync(std::int64_t positionSteps) {
  arriveAt(static_cast<double>(std::clamp<std::int64_t>(positionSteps, 0, maxTravel_)));
}

void FocuserMotion::limitTo(std::int64_t maxTravelSteps) {
  maxTravel_ = maxTravelSteps;
  if (target_) target_ = std::min(*target_, maxTravel_);
  if (position_ > static_cast<double>(maxTravel_)) {
    if (target_) {
      // A motion caught beyond the new limit ends at once, without a ramp.
      arriveAt(static_cast<double>(maxTravel_));
    } else {
      position_ = static_cast<double>(maxTravel_);
    }
  }
}

void FocuserMotion::advance(std::chrono::milliseconds elapsed, const MotionProfile& profile) {
  // The target is tested each time because a tick may end the motion, and the tick reads the
  // target unchecked.
  for (auto left = elapsed.count(); left > 0 && target_; --left) advanceOneMillisecond(profile);
}

std::int64_t FocuserMotion::positionSteps() const {
  return std::llround(position_);
}

void FocuserMotion::advanceOneMillisecond(const MotionProfile& profile) {
  const double acceleration = profile.accelRamp;
  const double slewSpeed = slewSpeedStepsPerSecond(profile);
  const double remaining = static_cast<double>(*target_) - position_;
  const double direction = remaining >= 0 ? 1.0 : -1.0;
  const double speed = velocity_ * direction;  // negative while heading away from the target

  double next;
  if (speed < 0) {
    next = speed + acceleration * tickSeconds;
    // Below the start/stop speed the reversal halts: at 2000 steps/s², -101 becomes -99, hence 0,
    // and the next tick sets off towards the target.
    if (next > -startStopSpeedStepsPerSecond) next = 0;
  } else if (braking_ || std::abs(remaining) <= stoppingDistance(speed, acceleration)) {
    next = speed - acceleration * tickSeconds;
    if (next <= startStopSpeedStepsPerSecond) {
      // A stop rests on the nearest whole step, 4711.6 becoming 4712.
      if (braking_) return arriveAt(std::round(position_));
      // Holds the start/stop speed, 0.1 step per tick, until the target is reached.
      next = startStopSpeedStepsPerSecond;
    }
  } else if (speed > slewSpeed) {
    // Reached when the slew speed was lowered in mid-motion: it slows along the ramp instead of
    // jumping.
    next = std::max(speed - acceleration * tickSeconds, slewSpeed);
  } else {
    // From rest the first tick already runs at 100 + 2 = 102 steps/s with a ramp of 2000.
    next = std::min(std::max(speed, startStopSpeedStepsPerSecond) + acceleration * tickSeconds, slewSpeed);
  }

  const double step = next * tickSeconds;
  // Lands exactly on the target when this tick would reach or pass it.
  if (next > 0 && step >= std::abs(remaining)) return arriveAt(static_cast<double>(*target_));
  position_ += direction * step;
  velocity_ = direction * next;
  // Only a reversal that overruns can get here: the end stop halts it, then it heads back.
  if (position_ < 0 || position_ > static_cast<double>(maxTravel_)) {
    position_ = std::clamp(position_, 0.0, static_cast<double>(maxTravel_));
    velocity_ = 0;
  }
}

void FocuserMotion::arriveAt(double position) {
  position_ = position;
  velocity_ = 0;
  target_.reset();
  braking_ = false;
}

}  // namespace merovan::sim
