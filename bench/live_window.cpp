// What the live benchmarks share: the window connected as a user connects it, the simulators, the event
// loop, and the CPU and memory of this process and of one it watches.
#include "live_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/window_style.h"
#include "codec/frames.h"
#include "unit/panel_widgets.h"

namespace merovan::bench {

using namespace std::chrono_literals;
using sim::testing::fileText;

double msBetween(SteadyTime from, SteadyTime to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void print(const char* key, double value) {
  std::printf("%s %.4f\n", key, value);
}

void printText(const char* key, const std::string& value) {
  std::printf("%s %s\n", key, value.c_str());
}

void runEventLoopFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool runEventLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const SteadyTime deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    runEventLoopFor(20ms);
  }
  return true;
}

namespace {

/// utime + stime of /proc/.../stat text, in clock ticks.
long long statTicks(const std::string& text) {
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // Fields after the command name start at the state, field 3; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

double ticksToSeconds(long long ticks) {
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

double processCpuSeconds() {
  return ticksToSeconds(statTicks(fileText("/proc/self/stat")));
}

double rusageCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long statusKib(const std::string& key) {
  std::ifstream file("/proc/self/status");
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

WatchedCpu::WatchedCpu(pid_t pid) : pid_(pid) {}

void WatchedCpu::start() {
  if (!watching()) return;
  ticksAtStart_ = ticks();
  scheduledAtStart_ = scheduled();
}

void WatchedCpu::stop() {
  if (!watching()) return;
  ticksSeconds_ = ticks() - ticksAtStart_;
  preciseSeconds_ = scheduled() - scheduledAtStart_;
}

double WatchedCpu::ticks() const {
  return ticksToSeconds(statTicks(fileText("/proc/" + std::to_string(pid_) + "/stat")));
}

// The X server keeps its threads for its whole life, so a sum over the threads at each end is the time
// its threads ran in between.
double WatchedCpu::scheduled() const {
  double nanoseconds = 0;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid_));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    std::istringstream fields(fileText(tasks.filePath(task).toStdString() + "/schedstat"));
    double onCpu = 0;
    if (fields >> onCpu) nanoseconds += onCpu;
  }
  return nanoseconds / 1e9;
}

StretchCost runEventLoopMeasured(std::chrono::milliseconds duration, WatchedCpu& watched) {
  const SteadyTime start = Clock::now();
  const double cpuStart = processCpuSeconds();
  const double rusageStart = rusageCpuSeconds();
  watched.start();
  runEventLoopFor(duration);
  watched.stop();
  return StretchCost{msBetween(start, Clock::now()) / 1000, processCpuSeconds() - cpuStart,
                     rusageCpuSeconds() - rusageStart};
}

Window::Window() {
  // As main() has it.
  app::useWindowStyle();
  driver = std::make_unique<app::Driver>(platform);
  driver->show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Window::~Window() {
  for (int unit = 0; unit < 3; ++unit) {
    if (controls(unit).Command6->text() == QStringLiteral("Disconnect")) controls(unit).Command6->click();
  }
}

unit::UnitControls& Window::controls(int unit) {
  return driver->program().unit(unit).controls;
}

// The clicks come from the event loop, as a user's do: what Qt deletes later inside them then goes when
// they return, not at the end of the run, and no blocking wait meanwhile wakes the loop for it.
bool Window::connect(const std::vector<std::string>& devices) {
  QTimer::singleShot(0, driver.get(), [this, devices] {
    for (std::size_t unit = 0; unit < devices.size(); ++unit) {
      const int index = static_cast<int>(unit);
      driver->program().shared.tabStrip->setCurrentIndex(index);
      controls(index).ComboComExar->setEditText(QString::fromStdString(devices[unit]));
      controls(index).Command6->click();
    }
    driver->program().shared.tabStrip->setCurrentIndex(0);
  });
  return runEventLoopUntil(
      [&] {
        for (std::size_t unit = 0; unit < devices.size(); ++unit) {
          unit::Unit& u = driver->program().unit(static_cast<int>(unit));
          if (u.controls.Command6->text() != QStringLiteral("Disconnect") || u.readoutTimer->isActive())
            return false;
        }
        return true;
      },
      20s);
}

// The caret blinks only in the focused box of the active window, so the window is made active first,
// as a click into it would.
void Window::placeFocus(const std::string& focus) {
  driver->activateWindow();
  runEventLoopUntil([&] { return driver->isActiveWindow(); }, 5s);
  print("window_active", driver->isActiveWindow() ? 1 : 0);
  if (focus == "port") {
    controls(0).ComboComExar->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
  runEventLoopFor(100ms);
  QWidget* focused = QApplication::focusWidget();
  QWidget* named = focused;
  // The port list's text box has no name of its own; its list has.
  while (named && named->objectName().isEmpty()) named = named->parentWidget();
  printText("focus", !focused ? std::string("none") : named ? named->objectName().toStdString() : "unnamed");
}

Lines::Lines(const Options& options, bool relayed, const std::vector<std::string>& extra) {
  for (int unit = 0; unit < options.units; ++unit) {
    std::vector<std::string> arguments{"--no-register", "--seed", std::to_string(unit + 1)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    simulators.push_back(std::make_unique<sim::testing::SimProcess>(options.simulator, arguments));
    if (relayed) {
      relays.push_back(std::make_unique<WireRelay>(simulators.back()->devicePath()));
      devices.push_back(relays.back()->programDevice());
    } else {
      devices.push_back(simulators.back()->devicePath());
    }
  }
}

bool Lines::ready() const {
  for (const auto& simulator : simulators)
    if (simulator->devicePath().empty()) return false;
  for (const auto& relay : relays)
    if (!relay->ready()) return false;
  return true;
}

int reportBoxes(const Window& window) {
  for (const std::string& box : window.platform.boxesShown()) printText("box", box);
  return window.platform.boxesShown().empty() ? 0 : 1;
}

bool isPoll(const std::string& frame) {
  return frame == codec::askPositionFrame || frame == codec::askTemperatureFrame ||
         frame == codec::askStepCountFrame;
}

}  // namespace merovan::bench
