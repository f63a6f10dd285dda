// The soak run: the real window on the real Qt platform, three units connected through pseudo-terminals to
// three merovan-sim controllers (one with a noisy line), left polling for a given number of minutes; prints
// the program's resident memory, the polls sent against the polls due, and every recovery, silence and box.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/window_style.h"
#include "platform/qt/qt_platform.h"
#include "sim_process.h"
#include "unit/panel_widgets.h"

namespace {

using namespace merovan;
using namespace std::chrono_literals;
using SoakClock = std::chrono::steady_clock;
using sim::testing::SimProcess;
using sim::testing::TempRuntimeFolder;

// Starts one simulator per unit, connects the window to them with simulated clicks, then samples
// memory and the state of each unit once a second until the time is up. The poll figures come from
// the simulators' own logs through readPollLog(), so they count what arrived at the far end of the
// line and not what the program believes it sent. SoakPlatform hands everything but the message
// boxes and the trace setting to the real platform. The simulators have to exist before the window
// connects, and are stopped before their logs are read for the verdict.
constexpr int unitCount = 3;
// Only the yardstick for the polls due and the late gaps; changing it does not change how often
// the program polls.
constexpr auto pollPeriod = 2000ms;
constexpr auto warmUp = 30s;  // the read-outs are over and Qt has loaded what it loads lazily
constexpr long allowedGrowthKb = 1024;
constexpr int generousWaitMs = 20000;
// A received frame has to equal one of these in full to count as a poll; any other goes to
// otherFrames.
const std::vector<std::string> pollFrames{":F6ASKP0#", ":F5ASKT0#", ":F8ASKS0#"};
// Compared with the whole text of each box, so it must follow the program's wording to the letter
// or the recoveries are counted as none.
const std::string recoveryBox = "Formatting Vantorix data settings, please wait..";

double secondsSince(SoakClock::time_point start) {
  return std::chrono::duration<double>(SoakClock::now() - start).count();
}

/// Resident memory of this process, in kB, from the kernel's own account.
long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // In a line such as "VmRSS:   51234 kB" the six characters of the key are skipped; strtol
    // passes over the blanks and stops at the unit, giving 51234.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

/// Every box is recorded with its moment and answered OK at once, as a person at the screen would.
class RecordingBoxes final : public platform::MessageBoxes {
 public:
  explicit RecordingBoxes(SoakClock::time_point start) : start_(start) {}
  platform::BoxAnswer show(const std::string& text, const std::string&, platform::BoxIcon,
                           platform::BoxButtons) override {
    shown.push_back({secondsSince(start_), text});
    std::cout << "  box at " << static_cast<long>(shown.back().at) << " s: " << text << std::endl;
    // Answering without a modal wait keeps the event loop, and with it the polling of the other
    // units, from standing still behind a box.
    return platform::BoxAnswer::Ok;
  }
  struct Box {
    double at;
    std::string text;
  };
  std::vector<Box> shown;

 private:
  SoakClock::time_point start_;
};

/// The real platform, but for the message boxes.
class SoakPlatform final : public platform::Platform {
 public:
  explicit SoakPlatform(SoakClock::time_point start) : boxes(start) {}
  platform::Clock& clock() override { return real_->clock(); }
  std::unique_ptr<platform::Timer> createTimer() override { return real_->createTimer(); }
  platform::SerialPort& serialPort(int unit) override { return real_->serialPort(unit); }
  platform::MessageBoxes& messageBoxes() override { return boxes; }
  platform::DeviceInventory& deviceInventory() override { return real_->deviceInventory(); }
  platform::UrlOpener& urlOpener() override { return real_->urlOpener(); }
  platform::ProgramFiles& programFiles() override { return real_->programFiles(); }
  platform::ExportFiles& exportFiles() override { return real_->exportFiles(); }
  char systemDecimalSeparator() const override { return real_->systemDecimalSeparator(); }
  // Fixed here and not asked of the real platform, so that its setting cannot turn tracing on
  // during a soak.
  bool traceRequested() const override { return false; }

  RecordingBoxes boxes;

 private:
  std::unique_ptr<platform::Platform> real_ = platform::qt::makeQtPlatform();
};

/// What one simulator's log says about the polls it was sent.
struct PollFigures {
  long sent = 0;      // poll requests received
  long answered = 0;  // replies to them sent back
  long otherFrames = 0;
  long malformed = 0;  // frames or bytes it could not take
  long shortestGapMs = 0;
  long longestGapMs = 0;
  long lateGaps = 0;  // gaps between two polls of more than a tenth over the period
};

// Reads the log from its beginning at each call and keeps nothing between calls, so it can be used
// while the simulator is still writing. A log that cannot be opened gives all zeros.
PollFigures readPollLog(const std::filesystem::path& log) {
  PollFigures figures;
  std::ifstream lines(log);
  std::optional<long> previousPollMs;
  for (std::string line; std::getline(lines, line);) {
    // "2024-05-17 21:04:09.118       5230 ms  rx         :F6ASKP0#"
    std::istringstream words(line);
    std::string date, time, unitWord, kind, frame;
    long ms = 0;
    // A line without the five leading fields is passed over. The frame is read separately below,
    // because a line without one still counts if its kind is "malformed" or "skipped".
    if (!(words >> date >> time >> ms >> unitWord >> kind)) continue;
    words >> frame;
    if (kind == "malformed" || kind == "skipped") {
      ++figures.malformed;
    } else if (kind == "rx") {
      if (std::find(pollFrames.begin(), pollFrames.end(), frame) == pollFrames.end()) {
        // Leaves previousPollMs alone, so a gap is measured from poll to poll across any other
        // frames in between.
        ++figures.otherFrames;
        continue;
      }
      ++figures.sent;
      if (previousPollMs) {
        const long gap = ms - *previousPollMs;
        // The second poll closes the first gap, which must be taken as it is: compared with the
        // initial 0, no gap would ever be shorter.
        if (figures.sent == 2 || gap < figures.shortestGapMs) figures.shortestGapMs = gap;
        figures.longestGapMs = std::max(figures.longestGapMs, gap);
        // In whole milliseconds the limit is 2000 * 11 / 10 = 2200, so a gap of 2200 is in time
        // and one of 2201 is late.
        if (gap > pollPeriod.count() * 11 / 10) ++figures.lateGaps;
      }
      previousPollMs = ms;
    } else if (kind == "tx" &&
               (frame.rfind(":F6", 0) == 0 || frame.rfind(":F5", 0) == 0 || frame.rfind(":F8", 0) == 0)) {
      // Replies carry values, as in ":F601234#", so they are matched by their first three
      // characters and not as whole frames.
      ++figures.answered;
    }
  }
  return figures;
}

// The times bound the stretch over which polls are due. Once lostConnection is set it stays set,
// and disconnectedAt keeps the moment the loss was noticed; for the other units main() fills it in
// just before the closing click.
struct SoakUnit {
  std::filesystem::path log;
  std::unique_ptr<SimProcess> sim;
  std::string faults;
  SoakClock::time_point connectedAt;
  SoakClock::time_point disconnectedAt;
  bool lostConnection = false;
  bool silent = false;  // the not-answering mark is on its tab
  int silences = 0;
};

struct Options {
  double minutes = 60;
  std::filesystem::path logFolder;
};

// Gives nothing for a word it cannot take, which main() turns into the usage text. "90x" is
// refused because strtod stops at the "x", and "--logs" as the last word because it is then read
// as a number. Of several numbers the last one holds.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--logs" && i + 1 < argc) {
      options.logFolder = argv[++i];
    } else {
      char* end = nullptr;
      options.minutes = std::strtod(word.c_str(), &end);
      if (end == word.c_str() || *end != '\0' || options.minutes <= 0) return std::nullopt;
    }
  }
  return options;
}

/// The offscreen platform warns of every window that asks for its size hints; that says nothing here.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  std::cerr << qFormatLogMessage(type, context, message).toStdString() << std::endl;
}

// Runs the event loop while it waits, so the window and its ports go on working; false once
// generousWaitMs has passed.
bool waitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, generousWaitMs);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: soak [minutes, default 60] [--logs FOLDER]\n";
    return 2;
  }
  // Has to come before the QApplication, which chooses its platform plugin as it is constructed. A
  // value already set is kept, so the run can also be watched on a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The simulators and the program meet in a runtime folder of their own, so that no port registry of
  // the desktop is touched.
  TempRuntimeFolder runtime;
  qInstallMessageHandler(dropSizeHintWarnings);
  QApplication application(argc, argv);
  app::useWindowStyle();
  const SoakClock::time_point start = SoakClock::now();

  const std::filesystem::path logFolder =
      options->logFolder.empty() ? runtime.file("") : std::filesystem::absolute(options->logFolder);
  std::filesystem::create_directories(logFolder);
  std::vector<SoakUnit> units(unitCount);
  for (int i = 0; i < unitCount; ++i) {
    SoakUnit& unit = units[static_cast<std::size_t>(i)];
    const std::string name = "unit" + std::to_string(i + 1);
    unit.log = logFolder / (name + ".log");
    // Polls left in the folder by an earlier run must not be counted into this one.
    std::filesystem::remove(unit.log);
    std::vector<std::string> arguments{"--no-register",
                                       "--log",
                                       unit.log.string(),
                                       "--state",
                                       runtime.file(name + ".state").string(),
                                       "--identity",
                                       "SOAK-UNIT-0" + std::to_string(i + 1),
                                       "--seed",
                                       std::to_string(i + 1)};
    // One stray character a second: at 9600 baud about one character in a thousand the line could carry.
    if (i == 2) unit.faults = "--garbage 1";
    // The text in faults is only for the printed report; the arguments are given separately here,
    // so both have to be changed together.
    if (!unit.faults.empty()) {
      arguments.push_back("--garbage");
      arguments.push_back("1");
    }
    unit.sim = std::make_unique<SimProcess>(arguments);
    if (unit.sim->devicePath().empty()) {
      std::cerr << "merovan-sim for " << name << " gave no device\n";
      return 1;
    }
  }

  SoakPlatform platform(start);
  app::Driver driver(platform);
  driver.show();
  // Printed for comparison only; the verdict measures growth from the later reading in startKb.
  const long beforeConnectKb = residentKb();

  for (int i = 0; i < unitCount; ++i) {
    SoakUnit& unit = units[static_cast<std::size_t>(i)];
    const unit::UnitControls& controls = driver.program().unit(i).controls;
    // The unit's tab comes to the front first, so that the click goes to a button that is showing.
    driver.program().shared.tabStrip->setCurrentIndex(i);
    controls.ComboComExar->setEditText(QString::fromStdString(unit.sim->devicePath()));
    // Taken before the click, so the time spent connecting is part of the time in which polls are
    // due.
    unit.connectedAt = SoakClock::now();
    QTest::mouseClick(controls.Command6, Qt::LeftButton);
    if (!waitFor([&] { return controls.Command6->text() == "Disconnect"; })) {
      std::cerr << "unit " << i + 1 << " did not connect to " << unit.sim->devicePath() << "\n";
      return 1;
    }
  }
  // The read-outs are awaited only after all units are connected, so they can overlap. The
  // expected label repeats the identity given to each simulator above and must stay equal to it.
  for (int i = 0; i < unitCount; ++i) {
    const unit::UnitControls& controls = driver.program().unit(i).controls;
    const QString identity = QStringLiteral("ID CODE: SOAK-UNIT-0%1").arg(i + 1);
    if (!waitFor([&] { return controls.Label12->text() == identity; })) {
      std::cerr << "unit " << i + 1
                << " read-out did not complete: " << controls.Label12->text().toStdString() << "\n";
      return 1;
    }
  }

  std::cout << "soak: " << options->minutes << " min, three units, logs in " << logFolder.string() << "\n";
  for (int i = 0; i < unitCount; ++i) {
    const SoakUnit& unit = units[static_cast<std::size_t>(i)];
    std::cout << "  unit " << i + 1 << " on " << unit.sim->devicePath() << " "
              << (unit.faults.empty() ? "(clean line)" : "(" + unit.faults + ")") << "\n";
  }
  std::cout << std::flush;

  // The minutes may be a fraction: 0.5 becomes 30 s, counted from here and not from the start of
  // the program.
  const auto end = SoakClock::now() + std::chrono::duration_cast<SoakClock::duration>(
                                          std::chrono::duration<double, std::ratio<60>>(options->minutes));
  const auto warmEnd = SoakClock::now() + warmUp;
  std::optional<long> startKb;
  long peakKb = 0;
  auto nextReport = SoakClock::now() + 5min;

  // A run shorter than the warm-up goes on until startKb has been read, since the growth cannot be
  // worked out without it: 0.1 minutes would end after 6 s, but lasts about 30.
  while (SoakClock::now() < end || !startKb) {
    // Waits inside the event loop; a plain sleep would stop the polling that is being measured.
    QTest::qWait(1000);
    const double at = secondsSince(start);
    if (!startKb && SoakClock::now() >= warmEnd) startKb = residentKb();
    peakKb = std::max(peakKb, residentKb());
    for (int i = 0; i < unitCount; ++i) {
      SoakUnit& unit = units[static_cast<std::size_t>(i)];
      const unit::Unit& windowUnit = driver.program().unit(i);
      if (!unit.lostConnection && windowUnit.controls.Command6->text() != "Disconnect") {
        unit.lostConnection = true;
        unit.disconnectedAt = SoakClock::now();
        std::cout << "  unit " << i + 1 << " lost its connection at " << static_cast<long>(at) << " s\n";
      }
      // Any icon on the tab is taken as the mark. It is looked at about once a second, so a
      // silence that comes and goes between two looks is not seen.
      const bool silent = !driver.program().shared.tabStrip->tabIcon(i).isNull();
      // Only the change is counted: a mark that stays for ten looks is one silence.
      if (silent && !unit.silent) {
        ++unit.silences;
        std::cout << "  unit " << i + 1 << " not answering at " << static_cast<long>(at)
                  << " s: " << driver.program().shared.statusText->text().toStdString() << "\n";
      } else if (!silent && unit.silent) {
        std::cout << "  unit " << i + 1 << " answering again at " << static_cast<long>(at) << " s\n";
      }
      unit.silent = silent;
    }
    if (SoakClock::now() >= nextReport) {
      // Moved on from the time that was due and not from now, so that late turns of the loop do
      // not add up.
      nextReport += 5min;
      std::cout << "  at " << static_cast<long>(at / 60) << " min: resident " << residentKb() << " kB";
      for (const SoakUnit& unit : units) std::cout << ", " << readPollLog(unit.log).sent;
      std::cout << " polls" << std::endl;
    }
  }

  // Read while the units are still connected, as startKb was, so that the two compare like with
  // like.
  const long endKb = residentKb();
  for (int i = 0; i < unitCount; ++i) {
    SoakUnit& unit = units[static_cast<std::size_t>(i)];
    // This unit already has its end time, and its button no longer says "Disconnect", so a click
    // would not be a disconnect.
    if (unit.lostConnection) continue;
    driver.program().shared.tabStrip->setCurrentIndex(i);
    unit.disconnectedAt = SoakClock::now();
    QTest::mouseClick(driver.program().unit(i).controls.Command6, Qt::LeftButton);
  }
  // The simulators write their logs as they go; stopping them closes the logs whole.
  for (SoakUnit& unit : units) unit.sim->stop();

  // Growth of exactly 1024 kB already fails; memory that shrank passes.
  bool healthy = endKb - *startKb < allowedGrowthKb;
  std::cout << "\nresident memory: " << beforeConnectKb << " kB before connecting, " << *startKb
            << " kB at start (" << std::chrono::duration_cast<std::chrono::seconds>(warmUp).count()
            << " s after connecting), " << endKb << " kB at end, peak " << peakKb << " kB; growth "
            << endKb - *startKb << " kB (" << (healthy ? "under" : "NOT under") << " 1 MB)\n";
  std::cout << "polls (position, temperature and step count requests, one every " << pollPeriod.count()
            << " ms):\n";
  long recoveries = 0;
  for (const auto& box : platform.boxes.shown) recoveries += box.text == recoveryBox ? 1 : 0;
  for (int i = 0; i < unitCount; ++i) {
    const SoakUnit& unit = units[static_cast<std::size_t>(i)];
    const auto connected = unit.disconnectedAt - unit.connectedAt;
    // Dividing two durations gives a whole number, rounded down: 61 s connected makes 30 polls
    // due.
    const long due = static_cast<long>(connected / pollPeriod);
    const PollFigures figures = readPollLog(unit.log);
    std::cout << "  unit " << i + 1 << (unit.faults.empty() ? "" : " (" + unit.faults + ")") << ": sent "
              << figures.sent << " of " << due << " due in "
              << std::chrono::duration_cast<std::chrono::seconds>(connected).count() << " s connected, "
              << figures.answered << " answered; gaps " << figures.shortestGapMs << " to "
              << figures.longestGapMs << " ms, " << figures.lateGaps << " over "
              << pollPeriod.count() * 11 / 10 << " ms; " << figures.otherFrames << " other frames, "
              << figures.malformed << " malformed; " << unit.silences << " silences"
              << (unit.lostConnection ? ", LOST its connection" : "") << "\n";
    // One missing poll is allowed for, as the ends of the stretch need not fall on a tick: with 30
    // due, 29 pass and 28 fail. Silences, late gaps and boxes are reported but do not change the
    // verdict.
    if (unit.lostConnection || figures.sent + 1 < due) healthy = false;
  }
  std::cout << "recoveries: " << recoveries << "; message boxes: " << platform.boxes.shown.size() << "\n";
  for (const auto& box : platform.boxes.shown) {
    std::cout << "  at " << static_cast<long>(box.at) << " s: " << box.text << "\n";
  }
  std::cout << (healthy ? "soak passed" : "soak FAILED") << std::endl;
  return healthy ? 0 : 1;
}
