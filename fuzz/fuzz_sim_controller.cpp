// Fuzz target: the simulator's controller model, set up and fed from the input (its faults, settings,
// bytes from the program and the time between them), checked after every step for what a controller
// on a line must never do.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "codec/reply_table.h"
#include "controller.h"
#include "fuzz_input.h"

namespace {

using namespace std::chrono_literals;
using merovan::fuzz::FuzzInput;
namespace sim = merovan::sim;
namespace codec = merovan::codec;

// The line noise the controller may send between frames (never ':' or '#').
constexpr std::string_view noiseCharacters =
    "!\"$%&'()*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// Time let pass in one step, by the step byte's upper bits: from a character's time on a slow line past a
// compensation interval and a long move. The controller counts its time a millisecond at a time, so longer
// steps would only make each input slower.
constexpr std::chrono::milliseconds pauses[] = {0ms,    1ms,    2ms,    5ms,    10ms,   33ms,
                                                50ms,   100ms,  250ms,  999ms,  1000ms, 1001ms,
                                                2000ms, 3500ms, 5000ms, 10000ms};

[[noreturn]] void broken(std::string_view what, std::string_view bytes) {
  std::cerr << "simulated controller broke: " << what << ": \"" << bytes << "\"" << std::endl;
  std::abort();
}

int within(std::uint8_t byte, int low, int high) {
  return low + byte % (high - low + 1);
}

std::int64_t wideWithin(FuzzInput& input, std::int64_t high) {
  return static_cast<std::int64_t>(input.number(3)) % (high + 1);
}

// Settings as a state file may hold them (the loader takes valid ones only), faults as the options may
// ask for them.
sim::ControllerSetup setupFrom(FuzzInput& input) {
  sim::ControllerSetup setup;
  const std::uint8_t faults = input.byte();
  setup.faults.silent = (faults & 1) != 0;
  setup.faults.withholdMaxTravel = (faults & 2) != 0;
  setup.faults.cutShort = (faults & 4) != 0;
  setup.faults.lettersInNumbers = (faults & 8) != 0;
  setup.faults.outOfRange = (faults & 16) != 0;
  setup.temperature.sensorPresent = (faults & 32) == 0;
  if (faults & 64) setup.faults.hangUpAfter = std::chrono::milliseconds(wideWithin(input, 60'000));
  if (faults & 128) setup.faults.faultyCodes = {"F6", "FG", "F7", "FM"};
  const std::uint8_t garbage = input.byte();
  setup.faults.garbagePerSecond = garbage < 128 ? 0 : within(garbage, 1, 1000);
  const std::uint8_t pace = input.byte();
  setup.faults.characterInterval = std::chrono::milliseconds(pace < 128 ? 0 : within(pace, 1, 60));
  setup.temperature.startC = within(input.byte(), -90, 90) + input.byte() / 256.0;
  setup.temperature.driftCPerHour = within(input.byte(), -20, 20);
  setup.seed = input.number(2);

  codec::ControllerSettings& s = setup.state.settings;
  s.maxTravelSteps = static_cast<std::uint32_t>(wideWithin(input, sim::maxStepField));
  setup.state.positionSteps = wideWithin(input, s.maxTravelSteps);
  s.gearRatioHundredThousandths = static_cast<std::uint32_t>(wideWithin(input, sim::maxGearRatioField));
  s.coefficientThousandths = static_cast<std::uint32_t>(within(input.byte(), 0, sim::maxCoefficientField));
  s.compensationOn = (input.byte() & 1) != 0;
  s.modelIndex = within(input.byte(), 0, sim::lastModelIndex);
  s.slewRate = within(input.byte(), sim::minSlewRate, sim::maxSlewRate);
  s.accelRamp =
      sim::minAccelRamp + static_cast<int>(wideWithin(input, sim::maxAccelRamp - sim::minAccelRamp));
  s.sampleSetting = within(input.byte(), 0, sim::lastSampleSetting);
  if (!sim::stateIsValid(setup.state)) broken("the fuzzer's own settings are invalid", "");
  return setup;
}

bool isDigits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The data of an unspoilt reply, by its code: the reply form's length, digits where numbers go.
bool dataFits(std::string_view code, std::string_view data) {
  const std::optional<codec::ReplyForm> form = codec::findReplyForm(code);
  if (!form || data.size() != form->lastDataPosition - 2) return false;
  if (code == "F5")
    return data == "-----" || ((data[0] == '+' || data[0] == '-') && isDigits(data.substr(1)));
  if (code == "F7")
    return isDigits(data.substr(0, 3)) && (data[3] == '0' || data[3] == '2') && data[4] >= '0' &&
           data[4] <= '4';
  if (code == "FM" || code == "FV" || code == "FN" || code == "FI") return true;
  return isDigits(data);
}

struct LineCheck {
  sim::FaultOptions faults;
  std::string frames;    // every reply queued so far, in order
  std::size_t sent = 0;  // how much of `frames` has left the controller
  bool hungUp = false;

  bool spoilt(std::string_view code) const {
    return (faults.cutShort || faults.lettersInNumbers || faults.outOfRange) &&
           (faults.faultyCodes.empty() || faults.faultyCodes.contains(std::string(code)));
  }

  void checkReply(const std::string& frame) {
    if (frame.size() < 4 || frame.front() != ':' || frame.back() != '#') broken("a reply not framed", frame);
    const std::string_view code = std::string_view(frame).substr(1, 2);
    const std::string_view data = std::string_view(frame).substr(3, frame.size() - 4);
    if (!codec::findReplyForm(code)) broken("a reply with a code the program does not know", frame);
    if (code == "F4" && faults.withholdMaxTravel) broken("a withheld reply sent", frame);
    if (faults.silent) broken("a silent controller replied", frame);
    if (!spoilt(code) && !dataFits(code, data)) broken("a reply whose data does not fit its code", frame);
    frames += frame;
  }

  // What leaves the line: the queued replies in order, whole, with noise only between them.
  void checkOutput(const std::string& output) {
    if (hungUp && !output.empty()) broken("bytes after the hang-up", output);
    for (char c : output) {
      const bool betweenFrames = sent == frames.size() || frames[sent] == ':';
      if (sent < frames.size() && c == frames[sent]) {
        ++sent;
      } else if (!betweenFrames || noiseCharacters.find(c) == std::string_view::npos ||
                 faults.garbagePerSecond == 0) {
        broken("a byte on the line out of order or inside a reply", output);
      }
    }
  }
};

void checkController(sim::Controller& controller, LineCheck& line) {
  for (const sim::LogEntry& entry : controller.takeLog()) {
    if (entry.kind == sim::LogEntry::Kind::Sent) line.checkReply(entry.bytes);
  }
  line.checkOutput(controller.takeOutput());
  if (!sim::stateIsValid(controller.state())) broken("the settings left their ranges", "");
  if (const std::optional<sim::ControllerState> saved = controller.takeSaveRequest()) {
    if (!sim::stateIsValid(*saved)) broken("settings saved out of their ranges", "");
  }
  if (const std::optional<std::chrono::milliseconds> next = controller.untilNextEvent()) {
    if (*next < 0ms) broken("the next event in the past", "");
  }
  line.hungUp = controller.hungUp();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const sim::ControllerSetup setup = setupFrom(input);
  sim::Controller controller(setup);
  LineCheck line;
  line.faults = setup.faults;
  while (!input.empty()) {
    const std::uint8_t step = input.byte();
    if (step & 1) {
      controller.receive(input.piece(127));
    } else {
      controller.advance(pauses[(step >> 1) % std::size(pauses)]);
    }
    checkController(controller, line);
  }
  // Paced replies all leave once enough time has passed, unless the line hangs up first.
  controller.advance(setup.faults.characterInterval * (line.frames.size() - line.sent + 2));
  checkController(controller, line);
  if (!line.hungUp && line.sent != line.frames.size()) broken("replies still waiting", line.frames);
  return 0;
}
