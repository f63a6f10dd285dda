// A driver's dealings with one controller, in plain C++ on an injected clock: what to send next, and how
// each reply changes what the driver knows and shows. The front end around it only moves bytes and shows
// values, so everything here can be run on virtual time.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codec/controller_settings.h"
#include "codec/frames.h"
#include "codec/reply_assembly.h"
#include "codec/reply_readers.h"
#include "codec/requests.h"
#include "codec/settings_burst.h"
#include "core/monotonic_clock.h"

namespace merovan::session {

using Millis = std::chrono::milliseconds;

/// How far a shown value can be trusted, for a front end to show beside it.
enum class Standing {
  Absent,      ///< there is nothing of this kind to show (a controller without a probe)
  Settled,     ///< the controller's own value, current; a move or a write that has ended as asked
  InProgress,  ///< awaited: the first reading, a move, a read-out or a write under way
  Faulty,      ///< the line, the reply or the outcome failed
};

/// A request waits this long for its reply before it counts as unanswered.
inline constexpr Millis replyTimeout{1500};
/// At rest the step count and the temperature are asked for at an interval a client may set; while the
/// focuser moves, the step count alone, more often.
inline constexpr Millis defaultRestingPollInterval{2000};
inline constexpr Millis movingPollInterval{250};
/// The shortest rest poll: its two requests then take the line no more often than the moving poll's one
/// does, so that commands still find it free between them.
inline constexpr Millis lowestRestingPollInterval{2 * movingPollInterval};
/// A moving focuser whose step count has not changed for this long has stopped.
inline constexpr Millis standstillTime{1000};
/// A move that gets no readable step count for this long has been lost track of.
inline constexpr Millis lostTrackTime{5000};
/// The controller stores its settings after the save command; nothing else is sent meanwhile.
inline constexpr Millis pauseAfterSave{1000};
/// This many requests unanswered in a row: the controller has stopped answering.
inline constexpr int missedRepliesToSilence = 3;
/// A max trip within this of the one the controller's maximum travel gives is that max trip sent back:
/// half the last place of the two decimals it is published with, so that a client returning what it was
/// shown (KStars sends the whole settings vector) keeps the travel as it is.
inline constexpr double maxTripEchoToleranceMm = 0.005;
/// The step fields: a position no further than the largest maximum travel, six digits for a relative move.
inline constexpr std::uint32_t mostStepNumber = codec::mostMaxPositionSteps;
inline constexpr std::uint32_t mostRelativeSteps = 999'999;

/// A client's change to some settings; the rest keep what the driver shows.
struct SettingsEdit {
  std::optional<int> modelIndex{};
  std::optional<double> coefficient{};
  std::optional<bool> compensationOn{};
  std::optional<double> gearRatio{};
  std::optional<double> maxTripMm{};
  std::optional<int> slewRate{};
  std::optional<int> accelRamp{};
  std::optional<int> sampleSetting{};
  std::optional<std::string> description{};  ///< line bytes
};

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// What changed since the last takeChanges(), so that the shell republishes only that.
enum Change : unsigned {
  PositionChanged = 1u << 0,
  MotionChanged = 1u << 1,
  TemperatureChanged = 1u << 2,
  MaxTravelChanged = 1u << 3,
  SettingsChanged = 1u << 4,
  InfoChanged = 1u << 5,
  LinkChanged = 1u << 6,
};

class Session {
 public:
  explicit Session(const core::MonotonicClock& clock);

  /// The line is open: identify the controller, read its settings out as the window does, then poll.
  /// `lineName` names the line in messages (the device path).
  void start(std::string lineName);
  /// Bytes received on the line, in order.
  void receive(std::string_view bytes);
  /// Time has passed; due when nextWake() says.
  void tick();
  /// The line cannot be read or written any more: nothing more is sent, everything is Faulty.
  void lineFailed(std::string_view why);

  /// The bytes to write on the line, taken once.
  std::string takeOutput();
  /// When tick() is next due; none when nothing is waiting (a failed or closed line).
  std::optional<Millis> nextWake() const;
  unsigned takeChanges();
  std::vector<LogLine> takeLog();

  // Commands. Each returns whether it was taken; a refusal is logged with its reason.
  bool gotoAbsolute(std::uint32_t target);
  bool moveRelative(codec::Direction direction, std::uint32_t steps);
  bool abort();
  bool sync(std::uint32_t stepNumber);
  bool editSettings(const SettingsEdit& edit);
  bool save();
  /// The rest poll's interval from now on, never below lowestRestingPollInterval.
  void setRestingPollInterval(Millis interval);

  /// A complete reply of the controller's has been read since start().
  bool hasAnswered() const { return answered_; }
  bool isFailed() const { return link_ == Link::Failed; }
  bool isAnswering() const { return answering_; }
  /// A move or a stop is under way: from the command until the focuser stands, whatever the last reply.
  bool isMoving() const { return motion_ != Motion::Resting; }

  std::optional<std::uint32_t> stepCount() const { return stepCount_; }
  std::optional<double> temperatureC() const { return temperatureC_; }
  std::optional<std::uint32_t> maxTravelSteps() const {
    return maxTravelKnown_ ? std::optional(settings_.maxTravelSteps) : std::nullopt;
  }
  /// Until the read-out tells otherwise, the factory defaults and the lowest motion profile.
  const codec::ControllerSettings& settings() const { return settings_; }
  double maxTripMm() const { return codec::maxTripMm(settings_); }
  const std::string& hardwareVersion() const { return hardwareVersion_; }
  const std::string& firmwareVersion() const { return firmwareVersion_; }
  const std::string& identity() const { return identity_; }

  Standing motionStanding() const;
  Standing temperatureStanding() const;
  Standing maxTravelStanding() const;
  Standing settingsStanding() const;
  Standing linkStanding() const;

 private:
  enum class Link { Closed, Open, Failed };
  enum class Motion { Resting, Moving, Stopping };

  struct Outgoing {
    std::string frame;
    std::string_view reply;  ///< the code awaited; empty for a command
    Millis pauseAfter{0};
    bool readout = false;      ///< part of the settings read-out
    bool endsReadout = false;  ///< the read-out's last request

    static Outgoing command(std::string frame, Millis pauseAfter = Millis{0}) {
      return {std::move(frame), {}, pauseAfter, false, false};
    }
    static Outgoing request(const codec::Request& request, bool readout = false, bool endsReadout = false) {
      return {std::string(request.frame), request.reply.code, Millis{0}, readout, endsReadout};
    }
  };
  struct InFlight {
    std::string frame;
    std::string_view reply;
    Millis deadline;
    bool readout;
    bool endsReadout;
  };

  void advance();
  void pump();
  void send(const Outgoing& outgoing);
  void queueReadout();
  void queuePolls();
  void expireRequest();
  void watchMotion();
  void actOnAssemblyStep(codec::ByteEffect effect);
  void handleReply(std::string_view rxBuffer);
  void take(const codec::ControllerReply& reply);
  void takeStepCount(std::uint32_t steps);
  void endReadout();
  void endMove(Standing standing);
  void startMove(std::uint32_t target, std::string frame);
  bool refuse(std::string text);
  std::uint32_t highestStep() const;
  std::optional<std::string> beyondTravel(std::uint32_t step) const;
  bool canCommand(std::string_view what);
  bool keepsMaxTravel(const codec::BurstSettings& toWrite) const;
  void tellFault(const codec::ReplyFault& fault);
  void tellOnce(const std::string& kind, std::string text);
  void log(LogLevel level, std::string text);
  bool linkFaulty() const;

  const core::MonotonicClock& clock_;
  std::string lineName_;
  Link link_ = Link::Closed;
  std::string rxBuffer_;
  bool inFrame_ = false;
  std::string output_;
  std::deque<Outgoing> commands_;
  std::deque<Outgoing> requests_;
  std::optional<InFlight> inFlight_;
  Millis quietUntil_{0};
  Millis nextPollAt_{0};
  Millis restingPollInterval_ = defaultRestingPollInterval;
  int missedReplies_ = 0;
  bool answered_ = false;
  bool answering_ = true;

  std::optional<std::uint32_t> stepCount_;
  bool positionFault_ = false;
  std::optional<double> temperatureC_;
  bool noProbe_ = false;
  bool temperatureFault_ = false;
  codec::ControllerSettings settings_;
  bool maxTravelKnown_ = false;
  bool maxTravelFault_ = false;
  bool readoutRunning_ = false;
  bool settingsFault_ = false;
  std::vector<std::string> framesToConfirm_;  ///< a write's frames, until its read-out shows them
  std::string hardwareVersion_;
  std::string firmwareVersion_;
  std::string identity_;

  Motion motion_ = Motion::Resting;
  Standing motionStanding_ = Standing::InProgress;
  std::uint32_t target_ = 0;
  std::optional<std::uint32_t> lastReading_;
  Millis lastChangeAt_{0};
  Millis lastReadingAt_{0};

  unsigned changes_ = 0;
  std::vector<LogLine> log_;
  std::set<std::string> toldFaults_;
};

}  // namespace merovan::session
