// Cost of a unit's history window on the real Qt platform: opening it on a history of a given size, one new
// reading handled and painted, its CPU over a stretch of polling, and the memory before, open and after
// close.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/history_window.h"
#include "app/window_style.h"
#include "bench_platform.h"

namespace {

using namespace merovan;
using history::EntryKind;

// Polling brings one reply every 2 s.
constexpr std::chrono::milliseconds pollPeriod{2000};
constexpr int timedReadings = 40;

void print(const char* name, double value) {
  std::printf("%-28s %.3f\n", name, value);
  std::fflush(stdout);
}

double cpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long rssKib() {
  std::ifstream file("/proc/self/status");
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Position, temperature and step count in turn, a night cooling slowly with the focuser following it.
struct Night {
  history::UtcTime at;
  long reply = 0;

  void addReply(history::UnitHistory& history) {
    const double hours = static_cast<double>(reply) * 2.0 / 3600;
    const double temperature = 12 - 0.7 * hours + 0.05 * std::sin(static_cast<double>(reply));
    switch (reply % 3) {
      case 0:
        history.addReading(at, EntryKind::Position, 20 - 0.15 * temperature);
        break;
      case 1:
        history.addReading(at, EntryKind::Temperature, temperature);
        break;
      default:
        history.addReading(at, EntryKind::StepCount, std::round(10'000 - 100 * temperature));
        break;
    }
    ++reply;
    at += pollPeriod;
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The event loop runs as the program's does, asleep until something is due.
void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// history_bench ENTRIES SECONDS: the window of a history of ENTRIES replies, polled for SECONDS.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const long entries = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 65'536;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  app::useWindowStyle();
  bench::BenchPlatform platform;
  app::Driver driver(platform);
  driver.show();
  if (!QTest::qWaitForWindowExposed(&driver)) return 1;
  history::UnitHistory& history = driver.program().unit(0).history;
  Night night{platform.clock().utcNow() - entries * pollPeriod};
  for (long i = 0; i < entries; ++i) night.addReply(history);
  settle(1000);
  print("entries", static_cast<double>(history.entries().size()));
  print("rss_before_open_kib", static_cast<double>(rssKib()));

  QElapsedTimer opening;
  opening.start();
  driver.findChild<QAction*>(QStringLiteral("ViewHistory1"))->trigger();
  app::HistoryWindow* window = driver.historyWindow(0);
  if (!QTest::qWaitForWindowExposed(window)) return 1;
  print("open_ms", static_cast<double>(opening.nsecsElapsed()) / 1e6);
  settle(1000);
  print("rss_open_kib", static_cast<double>(rssKib()));

  // One reading at a time, handled and painted at once, between quiet spells.
  auto* viewport = window->findChild<QChartView*>(QStringLiteral("HistoryPlot"))->viewport();
  std::vector<double> handled, painted;
  for (int i = 0; i < timedReadings; ++i) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    night.addReply(history);
    window->refresh();
    handled.push_back(static_cast<double>(stopwatch.nsecsElapsed()) / 1e6);
    stopwatch.restart();
    viewport->repaint();
    painted.push_back(static_cast<double>(stopwatch.nsecsElapsed()) / 1e6);
    settle(20);
  }
  print("reading_handled_median_ms", median(handled));
  print("reading_handled_max_ms", *std::max_element(handled.begin(), handled.end()));
  print("reading_painted_median_ms", median(painted));

  // Polling as the line brings it; the window redraws on its own timer.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { night.addReply(history); });
  poll.start(pollPeriod);
  const double cpuStart = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  settle(seconds * 1000);
  print("cpu_percent_open", 100 * (cpuSeconds() - cpuStart) / (static_cast<double>(wall.elapsed()) / 1000));
  print("rss_open_end_kib", static_cast<double>(rssKib()));

  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle(1000);
  print("rss_after_close_kib", static_cast<double>(rssKib()));
  const double closedStart = cpuSeconds();
  wall.restart();
  settle(std::min(seconds, 20) * 1000);
  print("cpu_percent_closed",
        100 * (cpuSeconds() - closedStart) / (static_cast<double>(wall.elapsed()) / 1000));
  print("boxes_shown", static_cast<double>(platform.boxesShown().size()));
  return 0;
}
