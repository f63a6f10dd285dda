// The real window on the real Qt platform against merovan-sim, measured: start-up, load, latency, spacing.
//
//   live_bench startup
//   live_bench load --sim PATH --units N --seconds S [--watch PID] [--focus port|none]
//   live_bench history --sim PATH --entries E --seconds S [--watch PID]
//   live_bench wire --sim PATH --units N --seconds S
//   live_bench jog  --sim PATH --units N --presses P
//
// Each prints "key value" lines for scripts/bench. Connecting is done as a user does it, by typing the
// device into the port list and clicking "Connect", so every frame and wait is the program's own.
#include <QApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/window_style.h"
#include "history_window_run.h"
#include "live_window.h"
#include "unit/panel_widgets.h"

namespace merovan::bench {

namespace {

using namespace std::chrono_literals;
const SteadyTime mainEntered = Clock::now();

// ---- statistics -------------------------------------------------------------------------------------

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double place = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}

void printDistribution(const std::string& name, const std::vector<double>& values) {
  print((name + "_count").c_str(), static_cast<double>(values.size()));
  if (values.empty()) return;
  print((name + "_min").c_str(), percentile(values, 0));
  print((name + "_median").c_str(), percentile(values, 0.5));
  print((name + "_p90").c_str(), percentile(values, 0.9));
  print((name + "_p99").c_str(), percentile(values, 0.99));
  print((name + "_max").c_str(), percentile(values, 1));
}

// ---- start-up -----------------------------------------------------------------------------------------

class ExposeWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !exposedAt) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        exposedAt = Clock::now();
        cpuAtExposed = rusageCpuSeconds();
        QCoreApplication::quit();
      }
    }
    return false;
  }
  std::optional<SteadyTime> exposedAt;
  double cpuAtExposed = 0;
};

int runStartup(int argc, char** argv) {
  // The launcher's spawn time, when it gave one, so that loading the program counts too.
  SteadyTime origin = mainEntered;
  if (const char* spawned = std::getenv("MEROVAN_BENCH_SPAWNED_NS")) {
    origin = SteadyTime(std::chrono::nanoseconds(std::strtoll(spawned, nullptr, 10)));
    print("main_entered_ms", msBetween(origin, mainEntered));
  }
  QApplication application(argc, argv);
  const SteadyTime applicationBuilt = Clock::now();
  app::useWindowStyle();
  BenchPlatform platform;
  app::Driver driver(platform);
  const SteadyTime driverBuilt = Clock::now();
  driver.show();
  const SteadyTime shown = Clock::now();
  ExposeWatch watch;
  driver.windowHandle()->installEventFilter(&watch);
  QTimer::singleShot(10s, &application, &QCoreApplication::quit);
  QApplication::exec();
  print("application_ms", msBetween(origin, applicationBuilt));
  print("driver_built_ms", msBetween(origin, driverBuilt));
  print("driver_ms", msBetween(applicationBuilt, driverBuilt));
  print("shown_ms", msBetween(origin, shown));
  if (watch.exposedAt) print("exposed_ms", msBetween(origin, *watch.exposedAt));
  // The processor time it took, which a busy machine does not stretch as it does the wall-clock time.
  print("cpu_to_exposed_ms", 1000 * watch.cpuAtExposed);
  if (!platform.inventoryTimes().empty()) {
    print("inventory_first_ms",
          std::chrono::duration<double, std::milli>(platform.inventoryTimes()[0]).count());
  }
  // The same query again and again, as each opening of a port list makes it.
  std::vector<double> again;
  for (int i = 0; i < 20; ++i) {
    const SteadyTime start = Clock::now();
    platform.deviceInventory().deviceNames();
    again.push_back(msBetween(start, Clock::now()));
  }
  print("inventory_again_median_ms", percentile(again, 0.5));
  return watch.exposedAt ? 0 : 1;
}

// ---- load: CPU and memory over a window of time -------------------------------------------------------

int runLoad(const Options& options) {
  Lines lines(options, false, {});
  if (!lines.ready()) return 2;
  Window window;
  if (!window.connect(lines.devices)) return 3;
  if (!options.focus.empty()) window.placeFocus(options.focus);
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));

  const std::size_t writtenBefore = window.platform.writtenFrames().size();
  WatchedCpu xServer(options.watched);
  const StretchCost cost = runEventLoopMeasured(std::chrono::seconds(options.seconds), xServer);

  const auto& written = window.platform.writtenFrames();
  const auto polls =
      std::count_if(written.begin() + static_cast<std::ptrdiff_t>(writtenBefore), written.end(),
                    [](const WrittenFrame& frame) { return isPoll(frame.frame); });
  print("window_s", cost.seconds);
  print("cpu_s", cost.cpu);
  print("cpu_rusage_s", cost.rusage);
  print("cpu_percent", 100 * cost.cpu / cost.seconds);
  print("polls", static_cast<double>(polls));
  if (polls > 0) {
    print("cpu_ms_per_poll", 1000 * cost.cpu / static_cast<double>(polls));
    print("cpu_rusage_ms_per_poll", 1000 * cost.rusage / static_cast<double>(polls));
  }
  // What the window's repaints cost the X server over the same window.
  if (xServer.watching()) {
    print("x_cpu_s", xServer.seconds());
    print("x_cpu_precise_s", xServer.preciseSeconds());
    if (polls > 0) {
      print("x_cpu_ms_per_poll", 1000 * xServer.seconds() / static_cast<double>(polls));
      print("x_cpu_precise_ms_per_poll", 1000 * xServer.preciseSeconds() / static_cast<double>(polls));
    }
  }
  print("rss_kib", static_cast<double>(statusKib("VmRSS")));
  print("rss_peak_kib", static_cast<double>(statusKib("VmHWM")));
  return reportBoxes(window);
}

// ---- wire: reply latency and poll spacing -------------------------------------------------------------

/// The moments each read-out box was given a new text, and first painted after it.
class BoxWatch : public QObject {
 public:
  struct Change {
    SteadyTime at;
    std::optional<SteadyTime> paintedAt;
    int unit;
    std::string code;
  };

  void watch(QLineEdit* box, int unit, const std::string& code) {
    QObject::connect(box, &QLineEdit::textChanged, this, [this, box, unit, code] {
      if (!recording) return;
      pending_[box] = changes.size();
      changes.push_back({Clock::now(), std::nullopt, unit, code});
    });
    box->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto found = pending_.find(watched);
    if (found == pending_.end()) return false;
    changes[found->second].paintedAt = Clock::now();
    pending_.erase(found);
    return false;
  }

  bool recording = false;
  std::vector<Change> changes;

 private:
  std::map<QObject*, std::size_t> pending_;
};

std::string replyCode(const std::string& frame) {
  return frame.size() >= 3 ? frame.substr(1, 2) : std::string();
}

int runWire(const Options& options) {
  // The focuser kept moving, so that every position and step count poll brings a new text; the air cools
  // as fast as the simulator lets it, so that the temperature changes now and then too.
  Lines lines(options, true, {"--drift", "-20"});
  if (!lines.ready()) return 2;
  Window window;
  BoxWatch boxes;
  for (int unit = 0; unit < options.units; ++unit) {
    boxes.watch(window.controls(unit).Text1, unit, "F6");
    boxes.watch(window.controls(unit).Text2, unit, "F5");
    boxes.watch(window.controls(unit).Text4, unit, "F8");
  }
  if (!window.connect(lines.devices)) return 3;
  bool high = true;
  auto move = [&] {
    for (const auto& relay : lines.relays) relay->injectToSimulator(high ? ":F90013000#" : ":F90001000#");
    high = !high;
  };
  move();
  QTimer mover;
  QObject::connect(&mover, &QTimer::timeout, move);
  mover.start(7000);
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));

  const SteadyTime start = Clock::now();
  boxes.recording = true;
  runEventLoopFor(std::chrono::seconds(options.seconds));
  boxes.recording = false;
  const SteadyTime end = Clock::now();
  mover.stop();

  const std::vector<SteadyTime>& waitEnds = window.platform.waitEnds();
  std::vector<std::vector<WireRelay::Frame>> requests;
  std::vector<std::vector<WireRelay::Frame>> replies;
  for (const auto& relay : lines.relays) {
    requests.push_back(relay->requests());
    replies.push_back(relay->replies());
  }

  // Latency: from the later of the reply's "#" and the end of the wait of the tick that asked for it.
  std::vector<double> shown;
  std::vector<double> painted;
  std::vector<double> hashToShown;
  int unmatched = 0;
  int afterHash = 0;
  for (const BoxWatch::Change& change : boxes.changes) {
    const auto& unitReplies = replies[static_cast<std::size_t>(change.unit)];
    auto reply = std::find_if(unitReplies.rbegin(), unitReplies.rend(), [&](const WireRelay::Frame& f) {
      return f.at <= change.at && replyCode(f.frame) == change.code;
    });
    if (reply == unitReplies.rend()) {
      ++unmatched;
      continue;
    }
    const auto& unitRequests = requests[static_cast<std::size_t>(change.unit)];
    auto request = std::find_if(unitRequests.rbegin(), unitRequests.rend(), [&](const WireRelay::Frame& f) {
      return f.at <= reply->at && replyCode(f.frame) == change.code;
    });
    if (request == unitRequests.rend()) {
      ++unmatched;
      continue;
    }
    auto waitEnd = std::lower_bound(waitEnds.begin(), waitEnds.end(), request->at);
    SteadyTime from = reply->at;
    if (waitEnd != waitEnds.end() && *waitEnd > from) {
      from = *waitEnd;
    } else {
      ++afterHash;
    }
    shown.push_back(msBetween(from, change.at));
    hashToShown.push_back(msBetween(reply->at, change.at));
    if (change.paintedAt) painted.push_back(msBetween(from, *change.paintedAt));
  }
  print("window_s", msBetween(start, end) / 1000);
  printDistribution("latency_shown_ms", shown);
  printDistribution("latency_painted_ms", painted);
  printDistribution("hash_to_shown_ms", hashToShown);
  print("latency_unmatched", unmatched);
  print("latency_reply_after_wait", afterHash);

  // Poll spacing, per unit, on the far side of the line. A tick that fell due while another unit's tick
  // was in its 50 ms wait goes late by the rest of that wait; the gaps on both sides of it are counted
  // apart.
  std::vector<std::pair<SteadyTime, int>> everyFrame;
  for (std::size_t unit = 0; unit < requests.size(); ++unit) {
    for (const WireRelay::Frame& frame : requests[unit])
      everyFrame.push_back({frame.at, static_cast<int>(unit)});
  }
  auto behindAnotherWait = [&](SteadyTime at, int unit) {
    return std::any_of(everyFrame.begin(), everyFrame.end(), [&](const auto& other) {
      return other.second != unit && other.first <= at && at - other.first < 60ms;
    });
  };
  std::vector<double> gaps;
  std::vector<double> cleanDeviation;
  std::vector<double> besideWaitDeviation;
  for (std::size_t unit = 0; unit < requests.size(); ++unit) {
    std::vector<SteadyTime> polls;
    for (const WireRelay::Frame& frame : requests[unit]) {
      if (isPoll(frame.frame) && frame.at >= start && frame.at <= end) polls.push_back(frame.at);
    }
    for (std::size_t i = 1; i < polls.size(); ++i) {
      const double gap = msBetween(polls[i - 1], polls[i]);
      gaps.push_back(gap);
      const bool beside = behindAnotherWait(polls[i - 1], static_cast<int>(unit)) ||
                          behindAnotherWait(polls[i], static_cast<int>(unit));
      (beside ? besideWaitDeviation : cleanDeviation).push_back(std::abs(gap - 2000));
    }
  }
  printDistribution("poll_gap_ms", gaps);
  printDistribution("poll_gap_clean_deviation_ms", cleanDeviation);
  printDistribution("poll_gap_beside_wait_deviation_ms", besideWaitDeviation);
  print("poll_gaps_clean_outside_10ms",
        static_cast<double>(
            std::count_if(cleanDeviation.begin(), cleanDeviation.end(), [](double d) { return d > 10; })));
  return reportBoxes(window);
}

// ---- jog: a press on "UP" to the first byte of its frame on the far side ------------------------------

int runJog(const Options& options) {
  Lines lines(options, true, {});
  if (!lines.ready() || options.units < 2) return 2;
  Window window;
  if (!window.connect(lines.devices)) return 3;
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));

  unit::PanelButton* up = window.controls(0).Command64;
  const QPointF local = QRectF(up->rect()).center();
  const QPointF global = up->mapToGlobal(local);
  const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
  const WireRelay& otherLine = *lines.relays[1];
  // The presses come from a thread of their own, as the window system's do: one that comes while the
  // program is in a blocking wait waits in the queue, as a real press would. Most come at random; every
  // fifth is aimed into the 50 ms wait after one of unit 2's polls, to show what such a press costs.
  std::vector<SteadyTime> pressedAt;
  std::vector<bool> aimed;
  std::atomic<bool> done = false;
  std::thread user([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(400, 1400);
    std::uniform_int_distribution<int> intoTheWait(5, 45);
    for (int press = 0; press < options.presses; ++press) {
      const bool aim = press % 5 == 4;
      if (aim) {
        std::vector<WireRelay::Frame> polls = otherLine.requests();
        std::erase_if(polls, [](const WireRelay::Frame& f) { return !isPoll(f.frame); });
        SteadyTime next = polls.empty() ? Clock::now() : polls.back().at + 2000ms;
        while (next < Clock::now() + 200ms) next += 2000ms;
        std::this_thread::sleep_until(next + std::chrono::milliseconds(intoTheWait(random)));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      }
      pressedAt.push_back(Clock::now());
      aimed.push_back(aim);
      QCoreApplication::postEvent(up, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier, mouse));
      std::this_thread::sleep_for(150ms);
      QCoreApplication::postEvent(up, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier, mouse));
    }
    done = true;
  });
  runEventLoopUntil([&] { return done.load(); }, std::chrono::seconds(options.presses * 3 + 10));
  user.join();
  runEventLoopFor(500ms);

  const std::vector<WireRelay::Frame> requests = lines.relays[0]->requests();
  const std::vector<WrittenFrame>& written = window.platform.writtenFrames();
  // A press that came while another unit's tick was in its wait.
  auto inAWait = [&](SteadyTime pressed) {
    return std::any_of(written.begin(), written.end(), [&](const WrittenFrame& f) {
      return f.unit != 0 && isPoll(f.frame) && f.at <= pressed && pressed - f.at < 50ms;
    });
  };
  std::vector<double> toWire;
  std::vector<double> toWrite;
  std::vector<double> inWaitToWire;
  int randomInAWait = 0;
  for (std::size_t press = 0; press < pressedAt.size(); ++press) {
    const SteadyTime pressed = pressedAt[press];
    auto onWire = std::find_if(requests.begin(), requests.end(), [&](const WireRelay::Frame& f) {
      return f.at >= pressed && f.frame == ":F1MUP00#";
    });
    auto write = std::find_if(written.begin(), written.end(), [&](const WrittenFrame& f) {
      return f.at >= pressed && f.unit == 0 && f.frame == ":F1MUP00#";
    });
    if (onWire == requests.end() || write == written.end()) continue;
    if (aimed[press]) {
      if (inAWait(pressed)) inWaitToWire.push_back(msBetween(pressed, onWire->at));
      continue;
    }
    randomInAWait += inAWait(pressed);
    toWire.push_back(msBetween(pressed, onWire->at));
    toWrite.push_back(msBetween(pressed, write->at));
  }
  print("presses", static_cast<double>(pressedAt.size()));
  printDistribution("press_to_wire_ms", toWire);
  printDistribution("press_to_write_ms", toWrite);
  print("random_presses_in_a_wait", randomInAWait);
  printDistribution("in_wait_press_to_wire_ms", inWaitToWire);
  return reportBoxes(window);
}

Options parse(int argc, char** argv) {
  Options options;
  if (argc > 1) options.mode = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--sim") options.simulator = value;
    if (key == "--units") options.units = std::stoi(value);
    if (key == "--seconds") options.seconds = std::stoi(value);
    if (key == "--presses") options.presses = std::stoi(value);
    if (key == "--settle") options.settleSeconds = std::stoi(value);
    if (key == "--watch") options.watched = static_cast<pid_t>(std::stol(value));
    if (key == "--focus") options.focus = value;
    if (key == "--entries") options.historyEntries = std::stol(value);
  }
  return options;
}

}  // namespace

}  // namespace merovan::bench

int main(int argc, char** argv) {
  using namespace merovan::bench;
  const Options options = parse(argc, argv);
  if (options.mode == "startup") return runStartup(argc, argv);
  if (options.simulator.empty() || options.units < 0 || options.units > 3) {
    std::fprintf(stderr,
                 "usage: live_bench startup | load|wire|jog|history --sim PATH [--units N] [--seconds S] "
                 "[--presses P] [--settle S] [--watch PID] [--focus port|none] [--entries E]\n");
    return 2;
  }
  QApplication application(argc, argv);
  int result = 2;
  if (options.mode == "load") result = runLoad(options);
  if (options.mode == "wire") result = runWire(options);
  if (options.mode == "jog") result = runJog(options);
  if (options.mode == "history") result = runHistoryWindow(options);
  std::fflush(stdout);
  return result;
}
