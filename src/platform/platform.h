// The bundle of seams handed to the main window: the real one on Qt, or the test one.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/device_inventory.h"
#include "platform/export_files.h"
#include "platform/message_boxes.h"
#include "platform/program_files.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "platform/url_opener.h"

namespace merovan::platform {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Clock& clock() = 0;
  /// A new stopped timer with no handler.
  virtual std::unique_ptr<Timer> createTimer() = 0;
  /// The serial port of unit 0, 1 or 2; the same object for the whole run.
  virtual SerialPort& serialPort(int unitIndex) = 0;
  virtual MessageBoxes& messageBoxes() = 0;
  virtual DeviceInventory& deviceInventory() = 0;
  virtual UrlOpener& urlOpener() = 0;
  virtual ProgramFiles& programFiles() = 0;
  /// Files the user chooses to write, such as a history export.
  virtual ExportFiles& exportFiles() = 0;

  /// The system's decimal separator, '.' or ',', from its regional settings.
  virtual char systemDecimalSeparator() const = 0;
  /// Whether this build traces; read once at start-up.
  virtual bool traceRequested() const = 0;
  /// Hands the heap that a closed window freed back to the system: the allocator keeps it for reuse
  /// otherwise, and a night's history window leaves megabytes. Nothing where there is no such heap.
  virtual void returnFreedMemory() {}
};

}  // namespace merovan::platform
