// One unit's serial line on QSerialPort.
#pragma once

#include <QObject>
#include <QSerialPort>

#include <memory>
#include <optional>
#include <string>

#include "platform/qt/handler_gate.h"
#include "platform/serial_port.h"

namespace merovan::platform::qt {

/// A QSerialPort at 9600 8N1 without flow control. COM numbers map to devices by the fixed Linux
/// numbering, then to registered simulator ports. The device is locked against every other open (in
/// this program or another). Writes go to the device before write() returns, so that a blocking wait
/// after a frame really follows it on the line. Received bytes pass the handler gate. A device that
/// goes away (pseudo-terminal closed, adapter pulled) closes the port and is reported to the line-lost
/// handler from the event loop; a write that finds it gone fails, as every later one does, and the port
/// stays open until then, so that a program which closes it first is not told.
class QtSerialPort final : public SerialPort {
 public:
  explicit QtSerialPort(std::shared_ptr<HandlerGate> gate);
  ~QtSerialPort() override;

  bool setPort(const PortSelection& selection) override;
  bool open() override;
  void close() override;
  bool isOpen() const override;
  bool write(std::string_view bytes) override;
  void setReceiveHandler(std::function<void(char)> handler) override;
  void setLineLostHandler(std::function<void()> handler) override;

 private:
  /// Sees the hang-up of the line that QSerialPort takes for "no data": its read notifier would
  /// otherwise fire without end. A line whose last wake-up brought bytes is alive, so the hang-up is
  /// looked for only after one that brought none: one system call per reply would otherwise go to it.
  class HangUpWatch final : public QObject {
   public:
    explicit HangUpWatch(QtSerialPort& port) : port_(port) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QtSerialPort& port_;
  };

  void deliverReceivedBytes();
  bool lineHungUp() const;
  void closeLaterForLostDevice();
  void reportLostLater();
  void deliverLineLost(unsigned lostSession);

  std::shared_ptr<HandlerGate> gate_;
  std::shared_ptr<const std::function<void(char)>> handler_;
  std::function<void()> lineLostHandler_;
  bool lossReported_ = false;  // for the open under way
  bool deviceGone_ = false;    // a write found the device gone; the port closes when that is told
  std::optional<std::string> device_;
  unsigned session_ = 0;  // counts opens and the program's closes: a loss is told to its session only
  bool deliveryDeferred_ = false;
  bool bytesSinceLastWakeUp_ = false;  // the read notifier's last wake-up brought bytes
  HangUpWatch hangUpWatch_{*this};
  QSerialPort port_;
};

}  // namespace merovan::platform::qt
