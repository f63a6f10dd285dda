// One focuser's serial line for the server: the device opened at 9600 8N1 and locked, bytes in and out on
// the event loop, and the line's loss told once.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"

namespace merovan::alpaca {

/// Why a device could not be had.
struct OpenRefusal {
  bool heldElsewhere = false;  ///< another program (the window, the INDI driver, another server) has it
  std::string reason;          ///< the system's words for any other refusal
};

/// A character device in raw mode at 9600 baud, 8 data bits, no parity, one stop bit, no flow control,
/// under the same exclusive flock the window's serial port and the INDI driver take, so that no two of
/// them ever share a line. Reads and writes do not block the event loop beyond a stalled write's limit.
class SerialLine final : public QObject {
 public:
  /// Called with each batch of bytes received, in order.
  using ReceiveHandler = std::function<void(std::string_view)>;
  /// Called once when the line can no longer be read (the device has gone), with the reason; the line is
  /// closed by then.
  using LossHandler = std::function<void(const std::string&)>;

  SerialLine(ReceiveHandler received, LossHandler lost);

  /// Opens and locks `path`; nothing is written to a device that is refused.
  std::optional<OpenRefusal> open(const std::string& path);
  void close();
  bool isOpen() const { return device_.get() >= 0; }

  /// Writes every byte before it returns; the reason when the line takes them no more, and the line is
  /// closed by then.
  std::optional<std::string> write(std::string_view bytes);

 private:
  void readAvailable();
  std::string fail(std::string why);

  ReceiveHandler received_;
  LossHandler lost_;
  platform::Descriptor device_{-1};
  QSocketNotifier* readable_ = nullptr;  // a child, deleted later: it may be the one calling
};

}  // namespace merovan::alpaca
