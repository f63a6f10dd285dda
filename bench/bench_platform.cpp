// The stopwatches around the real Qt seams.
#include "bench_platform.h"

#include "platform/qt/qt_platform.h"

namespace merovan::bench {

namespace {

// Wraps the clock, the serial ports and the device inventory of the real Qt platform in classes
// that pass each call on and note its time, so that a benchmark can run the program unchanged and
// read the records afterwards. Message boxes are replaced outright, and the other services are
// handed out directly. The records are plain vectors without a lock that grow for the whole run,
// and all times come from the steady clock.
SteadyTime now() {
  return std::chrono::steady_clock::now();
}

class TimedClock final : public platform::Clock {
 public:
  // Room for 65,536 entries is set aside at once, so that up to that number no reallocation falls
  // into a measured stretch.
  explicit TimedClock(platform::Clock& real) : real_(real) { ends.reserve(1 << 16); }
  std::chrono::milliseconds now() const override { return real_.now(); }
  core::LocalTime localTime() const override { return real_.localTime(); }
  std::chrono::sys_time<std::chrono::milliseconds> utcNow() const override { return real_.utcNow(); }
  void wait(std::chrono::milliseconds duration) override {
    real_.wait(duration);
    // Stamped after the real wait has returned, so the entry includes any oversleeping. The name
    // is qualified because the member now() would hide the free function.
    ends.push_back(bench::now());
  }
  std::vector<SteadyTime> ends;

 private:
  platform::Clock& real_;
};

// All three ports append to one shared vector, which keeps the frames of different units in the
// order their writes finished; the unit number tells them apart.
class StampedPort final : public platform::SerialPort {
 public:
  StampedPort(platform::SerialPort& real, int unit, std::vector<WrittenFrame>& written)
      : real_(real), unit_(unit), written_(written) {}
  bool setPort(const platform::PortSelection& selection) override { return real_.setPort(selection); }
  bool open() override { return real_.open(); }
  void close() override { real_.close(); }
  bool isOpen() const override { return real_.isOpen(); }
  bool write(std::string_view bytes) override {
    // Taken before the write, so the time the real port spends on it does not shift the stamp.
    const SteadyTime at = bench::now();
    const bool written = real_.write(bytes);
    // Only a write the port accepted is recorded, with its own copy of the bytes, since the view
    // may not outlive the call.
    if (written) written_.push_back({at, unit_, std::string(bytes)});
    return written;
  }
  void setReceiveHandler(std::function<void(char)> handler) override {
    real_.setReceiveHandler(std::move(handler));
  }
  void setLineLostHandler(std::function<void()> handler) override {
    real_.setLineLostHandler(std::move(handler));
  }

 private:
  platform::SerialPort& real_;
  int unit_;
  std::vector<WrittenFrame>& written_;
};

class TimedInventory final : public platform::DeviceInventory {
 public:
  explicit TimedInventory(platform::DeviceInventory& real) : real_(real) {}
  std::vector<std::optional<std::string>> deviceNames() override {
    const SteadyTime start = bench::now();
    auto names = real_.deviceNames();
    // Taken before the names are returned, so the caller's handling of them is not counted.
    times.push_back(bench::now() - start);
    return names;
  }
  std::vector<std::chrono::nanoseconds> times;

 private:
  platform::DeviceInventory& real_;
};

// Answers Ok whichever buttons were offered and keeps only the text, not the title or the icon.
class AnsweringBoxes final : public platform::MessageBoxes {
 public:
  platform::BoxAnswer show(const std::string& text, const std::string&, platform::BoxIcon,
                           platform::BoxButtons) override {
    shown.push_back(text);
    return platform::BoxAnswer::Ok;
  }
  std::vector<std::string> shown;
};

}  // namespace

// The order of the members matters: they are built from top to bottom, and the wrappers hold
// references into the real platform and the list of frames, which must therefore come first. Being
// destroyed in reverse, the wrappers also go before what they refer to.
struct BenchPlatform::Seams {
  std::unique_ptr<platform::Platform> real = platform::qt::makeQtPlatform();
  TimedClock clock{real->clock()};
  std::vector<WrittenFrame> written;
  std::array<StampedPort, 3> ports{StampedPort(real->serialPort(0), 0, written),
                                   StampedPort(real->serialPort(1), 1, written),
                                   StampedPort(real->serialPort(2), 2, written)};
  TimedInventory inventory{real->deviceInventory()};
  AnsweringBoxes boxes;
};

BenchPlatform::BenchPlatform() : seams_(std::make_unique<Seams>()) {
  seams_->written.reserve(1 << 16);
}
// Defined here because destroying the unique_ptr needs the complete Seams, which the header only
// declares.
BenchPlatform::~BenchPlatform() = default;

platform::Clock& BenchPlatform::clock() {
  return seams_->clock;
}
std::unique_ptr<platform::Timer> BenchPlatform::createTimer() {
  return seams_->real->createTimer();
}
platform::SerialPort& BenchPlatform::serialPort(int unit) {
  // at() checks the range: a unit of 3 throws std::out_of_range, and so does -1, which the cast
  // turns into a huge index.
  return seams_->ports.at(static_cast<std::size_t>(unit));
}
platform::MessageBoxes& BenchPlatform::messageBoxes() {
  return seams_->boxes;
}
platform::DeviceInventory& BenchPlatform::deviceInventory() {
  return seams_->inventory;
}
platform::UrlOpener& BenchPlatform::urlOpener() {
  return seams_->real->urlOpener();
}
platform::ProgramFiles& BenchPlatform::programFiles() {
  return seams_->real->programFiles();
}

platform::ExportFiles& BenchPlatform::exportFiles() {
  return seams_->real->exportFiles();
}
char BenchPlatform::systemDecimalSeparator() const {
  return seams_->real->systemDecimalSeparator();
}
bool BenchPlatform::traceRequested() const {
  return seams_->real->traceRequested();
}

void BenchPlatform::returnFreedMemory() {
  seams_->real->returnFreedMemory();
}
// A reference to the live record: later waits appear in it, and its iterators may become invalid
// when it grows.
const std::vector<SteadyTime>& BenchPlatform::waitEnds() const {
  return seams_->clock.ends;
}
const std::vector<WrittenFrame>& BenchPlatform::writtenFrames() const {
  return seams_->written;
}
const std::vector<std::chrono::nanoseconds>& BenchPlatform::inventoryTimes() const {
  return seams_->inventory.times;
}
const std::vector<std::string>& BenchPlatform::boxesShown() const {
  return seams_->boxes.shown;
}

}  // namespace merovan::bench
