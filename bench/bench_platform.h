// The real Qt platform with stopwatches on its clock, ports and device inventory, and boxes that answer.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "wire_relay.h"

namespace merovan::bench {

/// A frame as the program wrote it: when its write began, on which unit.
struct WrittenFrame {
  SteadyTime at;
  int unit;
  std::string frame;
};

/// Every seam is the real one of the program; each call is only stamped on its way through. A box is
/// answered OK at once and kept, since a modal box would stop the run: any box means a run gone wrong.
class BenchPlatform final : public platform::Platform {
 public:
  BenchPlatform();
  ~BenchPlatform() override;

  platform::Clock& clock() override;
  std::unique_ptr<platform::Timer> createTimer() override;
  platform::SerialPort& serialPort(int unit) override;
  platform::MessageBoxes& messageBoxes() override;
  platform::DeviceInventory& deviceInventory() override;
  platform::UrlOpener& urlOpener() override;
  platform::ProgramFiles& programFiles() override;
  platform::ExportFiles& exportFiles() override;
  char systemDecimalSeparator() const override;
  bool traceRequested() const override;
  void returnFreedMemory() override;

  /// When each blocking wait returned.
  const std::vector<SteadyTime>& waitEnds() const;
  const std::vector<WrittenFrame>& writtenFrames() const;
  /// How long each inventory query took, in order.
  const std::vector<std::chrono::nanoseconds>& inventoryTimes() const;
  const std::vector<std::string>& boxesShown() const;

 private:
  struct Seams;
  std::unique_ptr<Seams> seams_;
};

}  // namespace merovan::bench
