// The driver's session on virtual time, wired to the simulator's controller or fed scripted bytes; every
// frame it sends is recorded with its time and must fit the command grammar.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/command_grammar.h"
#include "controller.h"
#include "controller_harness.h"
#include "session.h"
#include "support/virtual_clock.h"

namespace merovan::indi::testing {

using namespace std::chrono_literals;

struct SentFrame {
  Millis at;
  std::string frame;
  bool operator==(const SentFrame&) const = default;
};

inline void PrintTo(const SentFrame& f, std::ostream* out) {
  *out << f.at.count() << " ms " << f.frame;
}

/// Settings unlike the fresh ones, so that every value shows it was read: the simulator tests' own, with
/// the air below zero so that the temperature's sign is read.
inline sim::ControllerSetup distinctSetup() {
  sim::ControllerSetup setup = sim::testing::distinctSetup();
  setup.temperature.startC = -4.25;
  return setup;
}

/// The session and its counterpart on one clock. Without a controller, `responder` may answer each frame
/// the session sends; otherwise nothing answers but what a test feeds.
class SessionRig {
 public:
  explicit SessionRig(std::optional<sim::ControllerSetup> setup = distinctSetup()) {
    if (setup) controller_.emplace(*setup);
  }

 private:
  merovan::testing::VirtualClock clock_;

 public:
  Session session{clock_};
  std::function<std::string(const std::string& frame)> responder;

  Millis now() const { return clock_.now(); }
  sim::Controller& controller() { return *controller_; }
  const std::vector<SentFrame>& sent() const { return sent_; }
  std::vector<LogLine>& log() { return log_; }

  /// Runs both sides until `until` on their own wake-ups only, as the real loop does.
  void runUntil(Millis until) {
    exchange();
    while (clock_.now() < until) {
      Millis next = until;
      if (const auto wake = session.nextWake()) next = std::min(next, *wake);
      if (controller_) {
        if (const auto event = controller_->untilNextEvent()) next = std::min(next, clock_.now() + *event);
        // A moving focuser changes its step count between events too.
        if (controller_->moving()) next = std::min(next, clock_.now() + 1ms);
      }
      next = std::max(next, clock_.now() + 1ms);
      if (controller_) controller_->advance(next - clock_.now());
      clock_.advanceTo(next);
      // The shell reads a dead line as an error at once.
      if (controller_ && controller_->hungUp() && !session.isFailed()) session.lineFailed("hung up");
      session.tick();
      exchange();
    }
  }
  void runFor(Millis duration) { runUntil(clock_.now() + duration); }

  /// Runs until `done` holds or `limit` has passed; true when it held.
  bool runUntil(const std::function<bool()>& done, Millis limit = 60s) {
    const Millis end = clock_.now() + limit;
    while (!done() && clock_.now() < end) runFor(1ms);
    return done();
  }

  /// Bytes from the line, as if the controller had sent them now.
  void feed(std::string_view bytes) {
    session.receive(bytes);
    exchange();
  }

  /// Carries output across both ways until neither side has more, keeping the session's record.
  void exchange() {
    for (int round = 0; round < 100; ++round) {
      const std::string out = session.takeOutput();
      std::string back;
      for (const std::string& frame : split(out)) {
        sent_.push_back({clock_.now(), frame});
        EXPECT_TRUE(codec::parseCommandFrame(frame).has_value()) << "a frame off the grammar: " << frame;
        if (controller_) controller_->receive(frame);
        if (!controller_ && responder) back += responder(frame);
      }
      if (controller_) back += controller_->takeOutput();
      for (LogLine& line : session.takeLog()) log_.push_back(std::move(line));
      // Nothing may be due at once after the session has had its turn: that would spin the real loop.
      if (const auto wake = session.nextWake()) {
        EXPECT_GT(*wake, clock_.now()) << "a wake-up due at once";
      }
      if (back.empty() && out.empty()) return;
      if (!back.empty()) session.receive(back);
    }
    ADD_FAILURE() << "the session and its counterpart never came to rest";
  }

  /// The frames sent from `from` on, without their times.
  std::vector<std::string> framesSince(Millis from) const {
    std::vector<std::string> frames;
    for (const SentFrame& f : sent_) {
      if (f.at >= from) frames.push_back(f.frame);
    }
    return frames;
  }

  /// The log lines whose text holds `part`, those of calls made outside the rig included.
  std::size_t logCount(std::string_view part) {
    for (LogLine& line : session.takeLog()) log_.push_back(std::move(line));
    return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(), [part](const LogLine& line) {
      return line.text.find(part) != std::string::npos;
    }));
  }

 private:
  static std::vector<std::string> split(const std::string& bytes) {
    std::vector<std::string> frames;
    std::size_t from = 0;
    while (from < bytes.size()) {
      const std::size_t end = bytes.find('#', from);
      const std::size_t to = end == std::string::npos ? bytes.size() : end + 1;
      frames.push_back(bytes.substr(from, to - from));
      from = to;
    }
    return frames;
  }

  std::optional<sim::Controller> controller_;
  std::vector<SentFrame> sent_;
  std::vector<LogLine> log_;
};

}  // namespace merovan::indi::testing
