// The fitted coefficient on made-up nights: a known slope under noise, moves left out, and no slope
// SPDX-License-Identifier: GPL-3.0-or-later
// where the temperature never changed.
#include <gtest/gtest.h>

#include <cstdint>

#include "history/coefficient_fit.h"
#include "history/unit_history.h"

namespace merovan::history {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

const UtcTime night = sys_days{year{2024} / May / 17} + hours{20};

// Noise of ±`amplitude`, the same on every run.
class Noise {
 public:
  explicit Noise(double amplitude) : amplitude_(amplitude) {}
  double next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return amplitude_ * (static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0);
  }

 private:
  double amplitude_;
  std::uint64_t state_ = 42;
};

// The polls of a unit: temperature, position, step count in turn, 2 s apart; the temperature falls
// by `cooling` per poll round and the position follows it by `slope` from `offset`.
struct PolledNight {
  UnitHistory history;
  UtcTime now = night;
  double temperature = 12;
  Noise noise{0.02};

  void rounds(int count, double slope, double offset, double cooling = 0.004) {
    for (int i = 0; i < count; ++i) {
      const double measured = temperature + noise.next();
      history.addReading(now, EntryKind::Temperature, measured);
      history.addReading(now + 2s, EntryKind::Position, offset + slope * temperature + noise.next() / 4);
      history.addReading(now + 4s, EntryKind::StepCount, 1000);
      now += 6s;
      temperature -= cooling;
    }
  }
};

std::optional<FittedCoefficient> fitAll(const UnitHistory& history) {
  return fitCoefficient(history.entries(), UtcTime::min(), UtcTime::max());
}

TEST(CoefficientFitTest, KnownSlopeUnderNoise) {
  PolledNight polled;
  polled.rounds(400, -0.12, 20);
  const std::optional<FittedCoefficient> fit = fitAll(polled.history);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->mmPerDegree, -0.12, 0.003);
  EXPECT_EQ(fit->points, 400u);
}

// The move in the middle shifts the position by 3 mm: joined to the stretch before it, that jump
// would read as a slope of its own. The position read while the focuser still travelled (within the
// settle time) is left out too.
TEST(CoefficientFitTest, MoveInTheMiddleIsLeftOut) {
  PolledNight polled;
  polled.rounds(200, 0.08, 20);
  polled.history.addEvent(polled.now, EntryKind::Move);
  polled.history.addReading(polled.now + 1s, EntryKind::Temperature, polled.temperature);
  polled.history.addReading(polled.now + 10s, EntryKind::Position, 40);  // still travelling
  polled.history.addReading(polled.now + 29s, EntryKind::Position, 30);  // still travelling
  polled.now += 30s;
  polled.rounds(200, 0.08, 23);
  const std::optional<FittedCoefficient> fit = fitAll(polled.history);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->mmPerDegree, 0.08, 0.003);
  EXPECT_EQ(fit->points, 400u);
}

// Every kind of event ends a stretch: a temperature read before it is not paired with a position
// read after it.
TEST(CoefficientFitTest, EveryEventEndsTheStretch) {
  for (EntryKind event :
       {EntryKind::Move, EntryKind::SettingsWritten, EntryKind::CompensationOn, EntryKind::CompensationOff,
        EntryKind::LineLost, EntryKind::NotAnswering, EntryKind::Connected}) {
    UnitHistory history;
    history.addReading(night, EntryKind::Temperature, 10);
    history.addReading(night + 1s, EntryKind::Position, 1);
    history.addReading(night + 2s, EntryKind::Temperature, 11);
    history.addEvent(night + 3s, event);
    history.addReading(night + 100s, EntryKind::Position, 2);  // no temperature in this stretch yet
    history.addReading(night + 101s, EntryKind::Temperature, 12);
    history.addReading(night + 102s, EntryKind::Position, 3);
    // Without the break, (11, 2) and (12, 3) would make a slope; with it, each stretch has one
    // temperature and there is none.
    EXPECT_EQ(fitAll(history), std::nullopt) << "event " << static_cast<int>(event);
  }
}

// Only positions read within the span count; the temperature they pair with may come before it.
TEST(CoefficientFitTest, OnlyTheSpanShownCounts) {
  UnitHistory history;
  const double temperatures[] = {10, 11, 12, 13, 14, 15};
  const double positions[] = {5, 50, 1.2, 1.3, 1.4, -80};  // only 1.2 to 1.4 lie in the span
  for (int i = 0; i < 6; ++i) {
    history.addReading(night + seconds{10 * i}, EntryKind::Temperature, temperatures[i]);
    history.addReading(night + seconds{10 * i + 5}, EntryKind::Position, positions[i]);
  }
  const std::optional<FittedCoefficient> fit = fitCoefficient(history.entries(), night + 25s, night + 45s);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->mmPerDegree, 0.1, 1e-12);
  EXPECT_EQ(fit->points, 3u);
}

TEST(CoefficientFitTest, FewerThanTwoTemperaturesGiveNoSuggestion) {
  UnitHistory empty;
  EXPECT_EQ(fitAll(empty), std::nullopt);

  UnitHistory noTemperature;
  for (int i = 0; i < 10; ++i) noTemperature.addReading(night + seconds{i}, EntryKind::Position, i);
  EXPECT_EQ(fitAll(noTemperature), std::nullopt);

  // One temperature all night, to the last bit, while the position wanders.
  UnitHistory steady;
  for (int i = 0; i < 50; ++i) {
    steady.addReading(night + seconds{2 * i}, EntryKind::Temperature, 0.1 + 0.2);
    steady.addReading(night + seconds{2 * i + 1}, EntryKind::Position, 7 + 0.01 * (i % 3));
  }
  EXPECT_EQ(fitAll(steady), std::nullopt);

  // A single pair.
  UnitHistory single;
  single.addReading(night, EntryKind::Temperature, 5);
  single.addReading(night + 1s, EntryKind::Position, 1);
  EXPECT_EQ(fitAll(single), std::nullopt);

  // Two temperatures, but each in a stretch of its own.
  UnitHistory apart;
  apart.addReading(night, EntryKind::Temperature, 5);
  apart.addReading(night + 1s, EntryKind::Position, 1);
  apart.addReading(night + 2s, EntryKind::Position, 1.5);
  apart.addEvent(night + 3s, EntryKind::SettingsWritten);
  apart.addReading(night + 4s, EntryKind::Temperature, 9);
  apart.addReading(night + 5s, EntryKind::Position, 2);
  EXPECT_EQ(fitAll(apart), std::nullopt);
}

// A stretch with one temperature adds neither points nor weight to the others.
TEST(CoefficientFitTest, SteadyStretchAddsNothing) {
  UnitHistory history;
  history.addReading(night, EntryKind::Temperature, 4);
  for (int i = 0; i < 20; ++i) history.addReading(night + seconds{i + 1}, EntryKind::Position, 9 + i);
  history.addEvent(night + 30s, EntryKind::Move);
  history.addReading(night + 100s, EntryKind::Temperature, 10);
  history.addReading(night + 101s, EntryKind::Position, 2);
  history.addReading(night + 102s, EntryKind::Temperature, 12);
  history.addReading(night + 103s, EntryKind::Position, 2.5);
  const std::optional<FittedCoefficient> fit = fitAll(history);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->mmPerDegree, 0.25, 1e-12);
  EXPECT_EQ(fit->points, 2u);
}

// A full ring fitted one entry at a time, its result asked for after each as the history window does at
// each redraw, ends with the very value of one walk over the ring: the same sums, bit for bit.
TEST(CoefficientFitTest, FittedEntryByEntryGivesTheWalksValueExactly) {
  PolledNight polled;
  for (int night = 0; night < 30; ++night) {
    polled.rounds(800, night % 2 ? -0.11 : -0.13, 20 + night);
    polled.history.addEvent(polled.now, night % 3 ? EntryKind::Move : EntryKind::LineLost);
    polled.now += 40s;
  }
  const Ring<Entry>& entries = polled.history.entries();
  ASSERT_EQ(entries.size(), UnitHistory::defaultCapacity);
  ASSERT_GT(polled.history.revision(), entries.size());  // wrapped
  const UtcTime from = entries[5000].at;
  CoefficientFitter fitter(from, UtcTime::max());
  std::optional<FittedCoefficient> asked;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fitter.take(entries[i]);
    asked = fitter.result();
  }
  const std::optional<FittedCoefficient> walked = fitCoefficient(entries, from, UtcTime::max());
  ASSERT_TRUE(asked && walked);
  EXPECT_EQ(asked->mmPerDegree, walked->mmPerDegree);
  EXPECT_EQ(asked->points, walked->points);
  EXPECT_NEAR(walked->mmPerDegree, -0.12, 0.005);
  EXPECT_GT(walked->points, 20'000u);
}

}  // namespace
}  // namespace merovan::history
