// Fuzz target: controller bytes on the three units' lines of the real window, with virtual time passing
// between them, so that the reply handlers, the recovery's pauses and every timer run on what arrives.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "window_harness.h"

namespace {

using namespace std::chrono_literals;
using merovan::fuzz::FuzzInput;
using merovan::fuzz::WindowUnderFuzz;

// Time let pass after a step, by the step byte's upper bits: from "at once" past the 5 s connect
// time-out and the read-out deadline.
constexpr std::chrono::milliseconds pauses[] = {0ms,    1ms,    10ms,   50ms,   100ms,  250ms,
                                                500ms,  700ms,  1000ms, 2000ms, 2100ms, 3000ms,
                                                5000ms, 5100ms, 8000ms, 12000ms};

// A step byte's low two bits pick a unit (0 to 2) that receives the next bytes, or (3) a user's action.
void runStep(WindowUnderFuzz& window, FuzzInput& input) {
  const std::uint8_t step = input.byte();
  const int target = step & 3;
  if (target < 3) {
    window.port(target).receive(input.piece(255));
  } else {
    const std::size_t action = input.choice(8);
    const int unit = static_cast<int>(action % 3);
    if (action < 3) {
      window.clickConnectButton(unit);  // "Connect" again on its port text, or "Disconnect"
    } else if (action < 6) {
      window.clickConnect(unit);  // the same, after showing its tab and typing its port
    } else if (action == 6) {
      window.port(static_cast<int>(input.choice(3))).portGone();
    }
  }
  window.platform().advance(pauses[(step >> 2) % std::size(pauses)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  WindowUnderFuzz window(input);
  for (int unit = 0; unit < 3; ++unit) window.clickConnect(unit);
  while (!input.empty()) runStep(window, input);
  // Whatever state the bytes left, the schedules and time-outs run on for a while.
  window.platform().advance(12s);
  window.checkAfterInput();
  return 0;
}
