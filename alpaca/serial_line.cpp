// The server's serial line on a POSIX descriptor watched by the event loop.
#include "serial_line.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/line_writes.h"

namespace merovan::alpaca {

namespace {

bool setLineMode(int fd) {
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0) return false;
  ::cfmakeraw(&mode);
  ::cfsetispeed(&mode, B9600);
  ::cfsetospeed(&mode, B9600);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  mode.c_cflag |= CS8 | CLOCAL | CREAD;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With no byte waiting a read then fails with EAGAIN, so that a read of nothing means a line hung up.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, &mode) == 0;
}

}  // namespace

SerialLine::SerialLine(ReceiveHandler received, LossHandler lost)
    : received_(std::move(received)), lost_(std::move(lost)) {}

std::optional<OpenRefusal> SerialLine::open(const std::string& path) {
  close();
  platform::Descriptor device(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  // The window's port also holds the terminal's exclusive mode, which refuses every other open.
  if (device.get() < 0) return OpenRefusal{.heldElsewhere = errno == EBUSY, .reason = std::strerror(errno)};
  // The lock is on the device itself, so that a second path to it (a by-id link) does not pass it.
  if (::flock(device.get(), LOCK_EX | LOCK_NB) != 0)
    return OpenRefusal{.heldElsewhere = errno == EWOULDBLOCK, .reason = std::strerror(errno)};
  if (!setLineMode(device.get())) return OpenRefusal{.heldElsewhere = false, .reason = "not a serial line"};
  // Whatever a controller sent before this connect answers nothing of ours.
  ::tcflush(device.get(), TCIOFLUSH);
  device_ = std::move(device);
  readable_ = new QSocketNotifier(device_.get(), QSocketNotifier::Read, this);
  QObject::connect(readable_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
  return std::nullopt;
}

void SerialLine::close() {
  if (readable_) {
    readable_->setEnabled(false);
    readable_->deleteLater();
    readable_ = nullptr;
  }
  if (isOpen()) device_.close();
}

// Everything waiting is read at once. A device that has gone reads as an end or an error; it is then
// closed, not read again and again.
void SerialLine::readAvailable() {
  char bytes[256];
  while (isOpen()) {
    const ssize_t count = ::read(device_.get(), bytes, sizeof bytes);
    if (count > 0) {
      received_(std::string_view(bytes, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    lost_(fail(count == 0 ? "the device closed the line" : std::strerror(errno)));
  }
}

std::optional<std::string> SerialLine::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!isOpen()) return "the line is closed";
    const ssize_t count = ::write(device_.get(), bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (platform::waitUntilWritable(device_.get())) continue;
      return fail("the line takes no more bytes");
    }
    return fail(count == 0 ? "the line took nothing" : std::strerror(errno));
  }
  return std::nullopt;
}

std::string SerialLine::fail(std::string why) {
  close();
  return why;
}

}  // namespace merovan::alpaca
