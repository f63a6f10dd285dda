// One unit's serial line on QSerialPort.
#include "platform/qt/qt_serial_port.h"

#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/line_writes.h"
#include "platform/port_naming.h"
#include "platform/port_registry.h"

namespace merovan::platform::qt {

namespace {

constexpr qint32 lineBaudRate = 9600;

std::optional<std::string> deviceOfSelection(const PortSelection& selection) {
  if (!selection.devicePath.empty()) {
    if (!isDevicePathText(selection.devicePath)) return std::nullopt;
    return selection.devicePath;
  }
  if (selection.comNumber <= 0) return std::nullopt;
  if (std::optional<std::string> device = deviceOfComNumber(selection.comNumber)) return device;
  return registeredDevice(selection.comNumber);
}

bool isCharacterDevice(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_character_file(path, error);
}

bool meansDeviceGone(int error) {
  return error == EIO || error == ENXIO || error == ENODEV;
}

}  // namespace

QtSerialPort::QtSerialPort(std::shared_ptr<HandlerGate> gate) : gate_(std::move(gate)) {
  port_.setBaudRate(lineBaudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  QObject::connect(&port_, &QSerialPort::readyRead, [this] {
    bytesSinceLastWakeUp_ = true;
    deliverReceivedBytes();
  });
  // A read that finds the device gone reports a resource error from inside QSerialPort's own
  // notifier, which closing would delete under its feet; the close comes as an event of its own.
  QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
    if (error == QSerialPort::ResourceError && port_.isOpen()) closeLaterForLostDevice();
  });
}

QtSerialPort::~QtSerialPort() {
  QObject::disconnect(&port_, nullptr, nullptr, nullptr);
  port_.close();
}

bool QtSerialPort::setPort(const PortSelection& selection) {
  if (port_.isOpen()) return false;
  device_ = deviceOfSelection(selection);
  return device_.has_value();
}

bool QtSerialPort::open() {
  if (!device_ || port_.isOpen() || !isCharacterDevice(*device_)) return false;
  port_.setPortName(QFile::decodeName(QByteArray::fromStdString(*device_)));
  if (!port_.open(QIODevice::ReadWrite)) return false;
  // QSerialPort's lock file is named after the path, so a second path to the same device (a by-id
  // link) would pass it, and its TIOCEXCL does not bind root. A lock on the device itself binds all.
  if (::flock(port_.handle(), LOCK_EX | LOCK_NB) != 0) {
    port_.close();
    return false;
  }
  ++session_;
  lossReported_ = false;
  deviceGone_ = false;
  bytesSinceLastWakeUp_ = false;
  for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
    notifier->installEventFilter(&hangUpWatch_);
  }
  return true;
}

// The program ends the session: a loss found in it and not yet told is not told, since the program has
// already acted on the write it saw fail.
void QtSerialPort::close() {
  ++session_;
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::isOpen() const {
  return port_.isOpen();
}

// Written on the descriptor rather than through QSerialPort::write, which only queues the bytes until
// the event loop runs again: a frame followed by a blocking wait would leave after the wait, and a
// device already gone would be reported as written.
bool QtSerialPort::write(std::string_view bytes) {
  if (!port_.isOpen() || deviceGone_) return false;
  const int fd = port_.handle();
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    // A line that takes no byte without saying why is taken for one whose device has gone.
    const int error = count < 0 ? errno : EIO;
    if (error == EINTR) continue;
    if (error == EAGAIN && waitUntilWritable(fd)) continue;
    if (meansDeviceGone(error)) {
      // Closed when the loss is told, so that a program that gives up on its sequence and closes the port
      // first is not told as well.
      deviceGone_ = true;
      reportLostLater();
    }
    return false;
  }
  return true;
}

void QtSerialPort::setReceiveHandler(std::function<void(char)> handler) {
  handler_ = std::make_shared<const std::function<void(char)>>(std::move(handler));
}

void QtSerialPort::deliverReceivedBytes() {
  if (gate_->busy()) {
    // The bytes stay in the port's buffer, in order, until the running handler has returned.
    if (!deliveryDeferred_) {
      deliveryDeferred_ = true;
      gate_->deferUntilFree(&port_, [this] {
        deliveryDeferred_ = false;
        deliverReceivedBytes();
      });
    }
    return;
  }
  HandlerGate::Hold hold(*gate_);
  char byte = 0;
  // The handler may close the port, or replace itself; each byte is read only when it is its turn.
  while (port_.isOpen() && port_.read(&byte, 1) == 1) {
    const std::shared_ptr<const std::function<void(char)>> handler = handler_;
    if (handler && *handler) (*handler)(byte);
  }
}

bool QtSerialPort::lineHungUp() const {
  if (!port_.isOpen()) return false;
  pollfd descriptor{.fd = static_cast<int>(port_.handle()), .events = POLLIN, .revents = 0};
  return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLNVAL)) != 0;
}

void QtSerialPort::setLineLostHandler(std::function<void()> handler) {
  lineLostHandler_ = std::move(handler);
}

void QtSerialPort::closeLaterForLostDevice() {
  const unsigned lostSession = session_;
  QMetaObject::invokeMethod(
      &port_,
      [this, lostSession] {
        // Only the session that lost its device; the port may have been closed and opened anew since.
        if (session_ != lostSession || !port_.isOpen()) return;
        port_.close();
        reportLostLater();
      },
      Qt::QueuedConnection);
}

// Once per open, and from the event loop: the loss may be found inside a write of a sequence that is
// still running.
void QtSerialPort::reportLostLater() {
  if (lossReported_) return;
  lossReported_ = true;
  const unsigned lostSession = session_;
  QMetaObject::invokeMethod(
      &port_, [this, lostSession] { deliverLineLost(lostSession); }, Qt::QueuedConnection);
}

// Like received bytes, the loss waits until no handler or message box of the program is under way: a
// question the user is answering must not find its unit ended underneath it.
void QtSerialPort::deliverLineLost(unsigned lostSession) {
  if (session_ != lostSession) return;
  if (gate_->busy()) {
    gate_->deferUntilFree(&port_, [this, lostSession] { deliverLineLost(lostSession); });
    return;
  }
  port_.close();
  if (!lineLostHandler_) return;
  HandlerGate::Hold hold(*gate_);
  const std::function<void()> handler = lineLostHandler_;
  handler();
}

bool QtSerialPort::HangUpWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::SockAct) return false;
  if (std::exchange(port_.bytesSinceLastWakeUp_, false) || !port_.lineHungUp()) return false;
  if (auto* notifier = qobject_cast<QSocketNotifier*>(watched)) notifier->setEnabled(false);
  port_.closeLaterForLostDevice();
  return true;
}

}  // namespace merovan::platform::qt
