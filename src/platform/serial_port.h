// One unit's serial line to its controller: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace merovan::platform {

/// What the port list names: a COM port number, or an absolute device path that is opened as it is.
struct PortSelection {
  int comNumber = 0;       ///< 1 and up; 0 names no port
  std::string devicePath;  ///< when not empty, opened directly and comNumber is ignored
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  /// Chooses the port the next open() uses. Returns false for a selection that names no usable port
  /// (COM number 0 or one the system cannot map), and while the port is open; a closed port is then
  /// left closed and the next open() fails.
  virtual bool setPort(const PortSelection& selection) = 0;

  /// Opens the chosen port with exclusive access. Returns false when it is missing, already open here
  /// or in another program, or cannot be set to the line settings.
  virtual bool open() = 0;

  /// Closes the port; harmless when it is closed.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  /// Writes the bytes unchanged, nothing added. Returns false when the port is closed or the write
  /// fails (for example the device has gone); nothing is retried.
  virtual bool write(std::string_view bytes) = 0;

  /// Called once per received byte, in order of arrival. While the handler runs, further bytes wait in
  /// the port: the handler is never re-entered.
  virtual void setReceiveHandler(std::function<void(char)> handler) = 0;

  /// Called once each time the device goes away while the port is open (a read or write error, the line
  /// hung up, the device node gone). The port is closed by then. It comes from the event loop, never from
  /// inside one of the program's own calls into the port, so a sequence under way sees only its writes
  /// fail first. A program that closes the port before then has acted on the failure itself (a write it
  /// saw fail), and is not called for that open.
  virtual void setLineLostHandler(std::function<void()> handler) = 0;
};

}  // namespace merovan::platform
