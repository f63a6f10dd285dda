// A simulated controller under test: frames in, the bytes it sends back out, its clock moved by hand.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "controller.h"

namespace merovan::sim::testing {

using namespace std::chrono_literals;

/// Settings unlike the fresh ones, so that every reply shows it comes from the settings.
inline ControllerSetup distinctSetup() {
  ControllerSetup setup;
  setup.state.positionSteps = 1234;
  setup.state.settings.maxTravelSteps = 20000;
  setup.state.settings.gearRatioHundredThousandths = 50000;  // half a hundredth of a millimetre per step
  setup.state.settings.coefficientThousandths = 250;
  setup.state.settings.compensationOn = false;
  setup.state.settings.modelIndex = 3;
  setup.state.settings.slewRate = 720;
  setup.state.settings.accelRamp = 2500;
  setup.state.settings.sampleSetting = 1;
  setup.state.settings.description = "North scope    ";
  setup.identity = {"131", "1207", "305", "2304", "ID1234567890"};
  setup.temperature.startC = 21.5;
  setup.temperature.driftCPerHour = 0;
  return setup;
}

struct ControllerHarness {
  explicit ControllerHarness(const ControllerSetup& setup = distinctSetup()) : controller(setup) {}

  /// Sends `frames` and returns what the controller sends back at once.
  std::string ask(std::string_view frames) {
    controller.receive(frames);
    return controller.takeOutput();
  }

  /// Moves the controller's clock on and returns what it sent meanwhile.
  std::string advance(std::chrono::milliseconds elapsed) {
    controller.advance(elapsed);
    return controller.takeOutput();
  }

  /// Runs the clock until the focuser stands still or `limit` has passed; returns the time it took.
  std::chrono::milliseconds runUntilStill(std::chrono::milliseconds limit = 60s) {
    const auto start = controller.now();
    while (controller.moving() && controller.now() - start < limit) controller.advance(1ms);
    return controller.now() - start;
  }

  std::int64_t position() const { return controller.state().positionSteps; }

  Controller controller;
};

}  // namespace merovan::sim::testing
