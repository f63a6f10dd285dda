// The controller's end of the line, on POSIX terminals.
#include "serial_endpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace merovan::sim {
namespace {

// Opens the controller's end of the line as a new pseudo-terminal or an exclusive serial device,
// and gives either an owning endpoint or an error text. Each opener closes what it had opened
// before it reports a failure. The error text is formed from errno, so it has to be built before
// any close, which may change errno.
std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// 9600 8N1, no flow control, no echo and no translation of any byte.
bool setLineSettings(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  // CSIZE is a mask over the character-size bits and must be cleared before CS8 is set.
  settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
  // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
  // turns the receiver on.
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, B9600) != 0 || cfsetospeed(&settings, B9600) != 0) return false;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::variant<std::unique_ptr<SerialEndpoint>, std::string> SerialEndpoint::openPseudoTerminal() {
  // Non-blocking because the run loop reads until EAGAIN; a blocking descriptor would hang there
  // once the input is used up.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) return systemError("cannot open a pseudo-terminal");
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    const auto message = systemError("cannot prepare the pseudo-terminal");
    ::close(master);
    return message;
  }
  const int terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || !setLineSettings(terminal)) {
    const auto message = systemError(std::string("cannot set up ") + name);
    // `terminal` is negative when open itself failed, and then only the master needs closing.
    if (terminal >= 0) ::close(terminal);
    ::close(master);
    return message;
  }
  return std::unique_ptr<SerialEndpoint>(new SerialEndpoint(master, terminal, name));
}

std::variant<std::unique_ptr<SerialEndpoint>, std::string> SerialEndpoint::openSerialDevice(
    const std::filesystem::path& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemError("cannot open " + device.string());
  // TIOCEXCL makes later opens of the device by ordinary processes fail while this one holds it.
  if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || !setLineSettings(fd)) {
    const auto message = systemError(device.string() + " is not a usable serial device");
    ::close(fd);
    return message;
  }
  // -1 marks that there is no terminal side to hold open.
  return std::unique_ptr<SerialEndpoint>(new SerialEndpoint(fd, -1, device.string()));
}

SerialEndpoint::SerialEndpoint(int fd, int terminalSideFd, std::string devicePath)
    : fd_(fd), terminalSideFd_(terminalSideFd), devicePath_(std::move(devicePath)) {}

SerialEndpoint::~SerialEndpoint() {
  hangUp();
}

void SerialEndpoint::hangUp() {
  // Each descriptor is set to -1 as it is closed, so the destructor can call this again after a
  // hang-up without closing a reused number.
  if (terminalSideFd_ >= 0) ::close(std::exchange(terminalSideFd_, -1));
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace merovan::sim
