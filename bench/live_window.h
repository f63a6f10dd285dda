// What the live benchmarks share: the real window with its units connected as a user connects them, the
// simulators on their lines, the event loop run for a while, and the CPU and memory of a process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "bench_platform.h"
#include "sim_process.h"
#include "wire_relay.h"

namespace merovan::bench {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string mode;
  std::string simulator;
  int units = 3;
  int seconds = 60;
  int presses = 100;
  int settleSeconds = 3;
  /// Another process whose CPU is taken over the same window (the X server), or 0.
  pid_t watched = 0;
  /// "port" puts the keyboard focus into unit 1's port list; anything else leaves no widget focused.
  std::string focus;
  /// Entries in unit 1's history before it connects.
  long historyEntries = 0;
};

double msBetween(SteadyTime from, SteadyTime to);
void print(const char* key, double value);
void printText(const char* key, const std::string& value);

/// Runs the event loop for `duration`, sleeping in it as the program does between events.
void runEventLoopFor(std::chrono::milliseconds duration);
bool runEventLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

/// utime + stime of this process from /proc/self/stat, in seconds (clock ticks).
double processCpuSeconds();
/// The same by getrusage, to the microsecond.
double rusageCpuSeconds();
/// A line of /proc/self/status such as VmRSS, in KiB.
long statusKib(const std::string& key);

/// The CPU of another process over a window of time: clock ticks from /proc/PID/stat, and to the
/// nanosecond from the schedstat of each of its threads.
class WatchedCpu {
 public:
  explicit WatchedCpu(pid_t pid);
  void start();
  void stop();
  bool watching() const { return pid_ > 0; }
  double seconds() const { return ticksSeconds_; }
  double preciseSeconds() const { return preciseSeconds_; }

 private:
  double ticks() const;
  double scheduled() const;
  pid_t pid_;
  double ticksAtStart_ = 0;
  double scheduledAtStart_ = 0;
  double ticksSeconds_ = 0;
  double preciseSeconds_ = 0;
};

/// What a stretch of the event loop cost: its length, this process's CPU by clock ticks and by getrusage,
/// and the watched process's over the same stretch (in `watched`).
struct StretchCost {
  double seconds = 0;
  double cpu = 0;
  double rusage = 0;
};
StretchCost runEventLoopMeasured(std::chrono::milliseconds duration, WatchedCpu& watched);

class Window {
 public:
  Window();
  ~Window();

  unit::UnitControls& controls(int unit);
  /// Types each device into its unit's port list and clicks "Connect"; true once every read-out is over.
  bool connect(const std::vector<std::string>& devices);
  /// As Options::focus says; prints the object name of the widget that has the focus then.
  void placeFocus(const std::string& focus);

  BenchPlatform platform;
  std::unique_ptr<app::Driver> driver;
};

/// The simulators and, where asked for, a relay in front of each.
struct Lines {
  Lines(const Options& options, bool relayed, const std::vector<std::string>& extra);
  bool ready() const;

  std::vector<std::unique_ptr<sim::testing::SimProcess>> simulators;
  std::vector<std::unique_ptr<WireRelay>> relays;
  std::vector<std::string> devices;
};

/// Prints every box the run showed; 1 when there was one, since any box means a run gone wrong.
int reportBoxes(const Window& window);

/// The poll frames the window sends, one per tick.
bool isPoll(const std::string& frame);

}  // namespace merovan::bench
