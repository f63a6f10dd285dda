// live_bench history: unit 1's history filled as a night of polling fills it, then its window closed,
// open and closed again, with the CPU and memory of each stretch.
#include "history_window_run.h"

#include <QAction>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "unit/panel_widgets.h"

namespace merovan::bench {

namespace {

using namespace std::chrono_literals;

/// The window polls a unit every 2 s, one reading a poll, position, temperature and step count in turn.
constexpr auto pollPeriod = 2s;

// A night in front of the connection: the air cooling by half a degree an hour with a little sensor
// noise, and compensation following it, so the plot has the slopes and steps a real ring has.
void fillHistory(history::UnitHistory& history, history::UtcTime now, long entries) {
  const history::UtcTime first = now - pollPeriod * entries;
  if (entries > 0) history.addEvent(first - pollPeriod, history::EntryKind::Connected);
  for (long entry = 0; entry < entries; ++entry) {
    const double hours = static_cast<double>(entry) * 2 / 3600;
    const double temperature = 14.0 - 0.5 * hours + 0.05 * std::sin(static_cast<double>(entry) * 0.7);
    const double position = 16.20 + 0.15 * std::round((14.0 - temperature) / 0.1) * 0.1;
    const history::UtcTime at = first + pollPeriod * entry;
    switch (entry % 3) {
      case 0:
        history.addReading(at, history::EntryKind::Position, std::round(position * 100) / 100);
        break;
      case 1:
        history.addReading(at, history::EntryKind::Temperature, std::round(temperature * 100) / 100);
        break;
      default:
        history.addReading(at, history::EntryKind::StepCount, std::round(position * 800));
        break;
    }
  }
}

/// The resident memory, and of it the heap and stacks (anonymous) and the mapped files (libraries, fonts):
/// the kernel takes back clean file pages when it needs them, and glibc keeps freed heap for reuse.
void printMemory(const std::string& name) {
  print((name + "_rss_kib").c_str(), static_cast<double>(statusKib("VmRSS")));
  print((name + "_rss_anon_kib").c_str(), static_cast<double>(statusKib("RssAnon")));
  print((name + "_rss_file_kib").c_str(), static_cast<double>(statusKib("RssFile")));
}

/// The CPU of this process and of the watched one over `seconds`, and the memory at its end.
void measureStretch(const std::string& name, const Options& options, const history::UnitHistory& history) {
  WatchedCpu xServer(options.watched);
  const std::uint64_t revisionBefore = history.revision();
  const StretchCost cost = runEventLoopMeasured(std::chrono::seconds(options.seconds), xServer);
  const auto readings = static_cast<double>(history.revision() - revisionBefore);
  auto key = [&](const char* figure) { return name + "_" + figure; };
  print(key("window_s").c_str(), cost.seconds);
  print(key("cpu_percent").c_str(), 100 * cost.cpu / cost.seconds);
  print(key("cpu_rusage_percent").c_str(), 100 * cost.rusage / cost.seconds);
  print(key("new_entries").c_str(), readings);
  if (readings > 0) print(key("cpu_rusage_ms_per_entry").c_str(), 1000 * cost.rusage / readings);
  if (xServer.watching())
    print(key("x_cpu_precise_percent").c_str(), 100 * xServer.preciseSeconds() / cost.seconds);
  printMemory(name);
}

}  // namespace

int runHistoryWindow(const Options& options) {
  Options one = options;
  one.units = 1;
  Lines lines(one, false, {});
  if (!lines.ready()) return 2;
  Window window;
  history::UnitHistory& history = window.driver->program().unit(0).history;
  fillHistory(history, window.platform.clock().utcNow(), options.historyEntries);
  if (!window.connect(lines.devices)) return 3;
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));
  measureStretch("closed", options, history);

  print("entries_at_open", static_cast<double>(history.entries().size()));
  const SteadyTime chosen = Clock::now();
  window.driver->findChild<QAction*>(QStringLiteral("ViewHistory1"))->trigger();
  auto exposed = [&] {
    app::HistoryWindow* shown = window.driver->historyWindow(0);
    return shown && shown->windowHandle() && shown->windowHandle()->isExposed();
  };
  if (!runEventLoopUntil(exposed, 60s)) return 4;
  print("open_to_exposed_ms", msBetween(chosen, Clock::now()));
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));
  measureStretch("open", options, history);
  print("open_rss_peak_kib", static_cast<double>(statusKib("VmHWM")));

  // Closed from inside the event loop, as a click closes it, so that its deferred deletion runs there.
  QTimer::singleShot(0, window.driver->historyWindow(0), &QWidget::close);
  if (!runEventLoopUntil([&] { return window.driver->historyWindow(0) == nullptr; }, 10s)) return 5;
  runEventLoopFor(std::chrono::seconds(options.settleSeconds));
  printMemory("after_close");
  return reportBoxes(window);
}

}  // namespace merovan::bench
