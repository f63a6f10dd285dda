// The focuser's drive: a stepper that ramps up to the slew speed, ramps down to stop on its target, and
// never leaves 0..maximum travel. Driven by simulated time only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace merovan::sim {

/// The two motion settings as the controller stores them.
struct MotionProfile {
  int slewRate = 500;    ///< full-speed step period in microseconds: the smaller, the faster
  int accelRamp = 2000;  ///< acceleration and deceleration in steps per second squared
};

/// Steppers start and stop at this speed rather than from zero, which also ends every ramp-down.
inline constexpr double startStopSpeedStepsPerSecond = 100.0;

double slewSpeedStepsPerSecond(const MotionProfile& profile);

class FocuserMotion {
 public:
  FocuserMotion(std::int64_t positionSteps, std::int64_t maxTravelSteps);

  /// Heads for `targetSteps`, clamped to 0..maximum travel; reverses smoothly when moving the other way.
  void goTo(std::int64_t targetSteps);

  /// Ramps down and comes to rest on a whole step as soon as the deceleration allows.
  void stop();

  /// Takes `positionSteps` (clamped) as the present position at once, without moving; any motion ends.
  void sync(std::int64_t positionSteps);

  /// A new maximum travel; a smaller one pulls the position and any target inside it.
  void limitTo(std::int64_t maxTravelSteps);

  /// Moves on by `elapsed`, in steps of one millisecond.
  void advance(std::chrono::milliseconds elapsed, const MotionProfile& profile);

  /// The step the motor is on, to the nearest whole step while it moves.
  std::int64_t positionSteps() const;
  bool moving() const { return target_.has_value(); }

 private:
  void advanceOneMillisecond(const MotionProfile& profile);
  void arriveAt(double position);

  double position_;
  std::int64_t maxTravel_;
  double velocity_ = 0;  // steps per second, positive towards higher steps
  std::optional<std::int64_t> target_;
  bool braking_ = false;
};

}  // namespace merovan::sim
