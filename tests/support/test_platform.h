// The platform bundle for tests: virtual time, three fake ports, scripted boxes and the other fakes.
#pragma once

#include <array>
#include <chrono>
#include <memory>

#include "platform/platform.h"
#include "support/fake_serial_port.h"
#include "support/fixed_device_inventory.h"
#include "support/recording_url_opener.h"
#include "support/scripted_export_files.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_program_files.h"
#include "support/virtual_clock.h"

namespace merovan::testing {

/// Hand it to the window as its platform::Platform; the accessors give the fakes behind the seams.
/// It must outlive the window, whose timers live on its clock. Two ports of it cannot both be open on
/// one device, as on a real system.
class TestPlatform final : public platform::Platform {
 public:
  static constexpr int unitCount = 3;

  TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  VirtualClock& clock() override { return clock_; }
  const VirtualClock& clock() const { return clock_; }
  std::unique_ptr<platform::Timer> createTimer() override { return clock_.createTimer(); }
  /// Unit 0, 1 or 2; throws std::out_of_range for any other index.
  FakeSerialPort& serialPort(int unitIndex) override;
  const FakeSerialPort& serialPort(int unitIndex) const;
  ScriptedMessageBoxes& messageBoxes() override { return messageBoxes_; }
  FixedDeviceInventory& deviceInventory() override { return deviceInventory_; }
  RecordingUrlOpener& urlOpener() override { return urlOpener_; }
  TempProgramFiles& programFiles() override { return programFiles_; }
  ScriptedExportFiles& exportFiles() override { return exportFiles_; }

  /// '.' until set.
  char systemDecimalSeparator() const override { return decimalSeparator_; }
  void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  /// false until set.
  bool traceRequested() const override { return traceRequested_; }
  void setTraceRequested(bool requested) { traceRequested_ = requested; }
  void returnFreedMemory() override { ++freedMemoryReturns; }
  /// How often the program asked for its freed heap to be given back.
  int freedMemoryReturns = 0;

  /// VirtualClock::advance and advanceTo.
  void advance(std::chrono::milliseconds duration) { clock_.advance(duration); }
  void advanceTo(std::chrono::milliseconds target) { clock_.advanceTo(target); }

 private:
  bool deviceOpenOnOtherPort(const FakeSerialPort& asking, const platform::PortSelection& selection) const;

  VirtualClock clock_;  // first, so that it goes last
  std::array<std::unique_ptr<FakeSerialPort>, unitCount> ports_;
  ScriptedMessageBoxes messageBoxes_{clock_};
  FixedDeviceInventory deviceInventory_;
  RecordingUrlOpener urlOpener_;
  TempProgramFiles programFiles_;
  ScriptedExportFiles exportFiles_{clock_};
  char decimalSeparator_ = '.';
  bool traceRequested_ = false;
};

}  // namespace merovan::testing
