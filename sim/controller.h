// The simulated focuser controller: bytes in, bytes out, on its own clock. Holds no file, port or real
// time; the run loop feeds it received bytes and elapsed milliseconds and carries out what it asks.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/reply_forms.h"
#include "controller_settings.h"
#include "fault_options.h"
#include "focuser_motion.h"
#include "frame_reader.h"
#include "line_output.h"
#include "temperature_sensor.h"

namespace merovan::sim {

struct ControllerSetup {
  ControllerState state;  ///< as loaded from the state file, or fresh
  ControllerIdentity identity;
  TemperatureSetup temperature;
  FaultOptions faults;
  std::uint32_t seed = 1;  ///< the same seed gives the same temperatures and noise
};

/// One line of the frame log: what crossed the line, and when on the controller's clock.
struct LogEntry {
  enum class Kind {
    Received,   ///< a frame the controller carried out
    Refused,    ///< a well-formed write whose value the controller does not take
    Malformed,  ///< framed like a command but not one (wrong word, letters in a number)
    Skipped,    ///< bytes outside any frame
    Sent,       ///< a reply, logged when it is queued
    HungUpOn,   ///< the frame whose arrival pulled the line; neither carried out nor answered
  };
  std::chrono::milliseconds at{0};
  Kind kind = Kind::Received;
  std::string bytes;

  bool operator==(const LogEntry&) const = default;
};

class Controller {
 public:
  explicit Controller(const ControllerSetup& setup);

  /// Bytes from the program, taken at the present time of the controller's clock.
  void receive(std::string_view bytes);

  /// Moves the controller's clock on: motion, temperature, paced output, noise, hang-up.
  void advance(std::chrono::milliseconds elapsed);

  /// Bytes that have left the controller since the last call.
  std::string takeOutput() { return output_.takeSent(); }

  std::vector<LogEntry> takeLog() { return std::exchange(log_, {}); }

  /// The settings and position to keep, once per ":FFPOWER#".
  std::optional<ControllerState> takeSaveRequest() { return std::exchange(saveRequest_, std::nullopt); }

  /// True once the hang-up time has passed or a hang-up frame has come: the line is dead and the run
  /// should end.
  bool hungUp() const;

  /// How long until something leaves the controller or it hangs up without new input.
  std::optional<std::chrono::milliseconds> untilNextEvent() const;

  std::chrono::milliseconds now() const { return now_; }

  /// The settings as they stand, with the present position.
  ControllerState state() const;
  bool moving() const { return motion_.moving(); }
  double airTemperatureC() const { return sensor_.airC(); }

 private:
  bool pullsTheLine(std::string_view frame) const;
  void handleFrame(const std::string& frame);
  void carryOut(char code, const std::string& payload);
  void applyWrite(char code, const codec::ControllerSettings& updated);
  void answer(char code, const std::string& payload);
  void reply(const codec::ReplyForm& form, std::string data);
  void userMotion();
  void compensate();
  void log(LogEntry::Kind kind, std::string bytes);

  codec::ControllerSettings settings_;  ///< the position is the motion's
  ControllerIdentity identity_;
  FaultOptions faults_;
  FrameReader reader_;
  FocuserMotion motion_;
  TemperatureSensor sensor_;
  LineOutput output_;
  std::chrono::milliseconds now_{0};
  std::vector<LogEntry> log_;
  std::optional<ControllerState> saveRequest_;
  bool hungUpOnFrame_ = false;

  // Where compensation started from: the air temperature and the position at that moment. Cleared by
  // every motion the program asks for, so compensation goes on from wherever that motion ends.
  struct CompensationReference {
    double airC;
    std::int64_t positionSteps;
  };
  std::optional<CompensationReference> compensationReference_;
};

}  // namespace merovan::sim
