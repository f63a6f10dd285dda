// The real platform on Qt and Linux: the Qt seams bundled, one handler gate shared by all of them.
#include "platform/qt/qt_platform.h"

#include <QLocale>

#include <array>

#include "build_settings.h"
#include "core/focuser_unit.h"
#include "platform/qt/freed_memory.h"
#include "platform/qt/handler_gate.h"
#include "platform/qt/linux_device_inventory.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_export_files.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_program_files.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_url_opener.h"

namespace merovan::platform::qt {

namespace {

// Builds the Qt seams once and hands them out by reference, so those references are valid only
// while this object lives; timers are instead made anew for each request and owned by the caller.
// Ports, boxes, the save dialog and timers are all given the same gate, so an open box holds back
// ticks and received bytes alike.
class QtPlatform final : public Platform {
 public:
  QtPlatform()
      : gate_(std::make_shared<HandlerGate>()),
        ports_{QtSerialPort(gate_), QtSerialPort(gate_), QtSerialPort(gate_)},
        messageBoxes_(gate_),
        exportFiles_(gate_) {}

  Clock& clock() override { return clock_; }
  std::unique_ptr<Timer> createTimer() override { return std::make_unique<QtTimer>(gate_); }
  // A negative index becomes a huge unsigned value, so at() throws std::out_of_range for it just
  // as for one past the last unit.
  SerialPort& serialPort(int unitIndex) override { return ports_.at(static_cast<std::size_t>(unitIndex)); }
  MessageBoxes& messageBoxes() override { return messageBoxes_; }
  DeviceInventory& deviceInventory() override { return inventory_; }
  UrlOpener& urlOpener() override { return urlOpener_; }
  ProgramFiles& programFiles() override { return programFiles_; }
  ExportFiles& exportFiles() override { return exportFiles_; }
  char systemDecimalSeparator() const override { return decimalSeparatorOf(QLocale::system()); }
  bool traceRequested() const override { return build::traceSwitchedOn; }
  void returnFreedMemory() override { returnFreedHeap(); }

 private:
  // Must stay declared ahead of the members built from it: initialisation follows declaration
  // order, not the constructor's list, so an earlier ports_ would read a gate not yet made.
  std::shared_ptr<HandlerGate> gate_;
  QtClock clock_;
  std::array<QtSerialPort, core::unitCount> ports_;
  QtMessageBoxes messageBoxes_;
  LinuxDeviceInventory inventory_;
  QtUrlOpener urlOpener_;
  QtProgramFiles programFiles_;
  QtExportFiles exportFiles_;
};

}  // namespace

std::unique_ptr<Platform> makeQtPlatform() {
  return std::make_unique<QtPlatform>();
}

// The whole separator is compared, so anything but a plain comma, such as the Arabic decimal sign,
// gives a point.
char decimalSeparatorOf(const QLocale& locale) {
  return locale.decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

}  // namespace merovan::platform::qt
