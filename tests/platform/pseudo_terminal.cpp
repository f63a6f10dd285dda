// A pseudo-terminal for serial port tests: the test holds the controller's end, the port opens the other.
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

namespace merovan::testing {

namespace {
// Opens a pseudo-terminal pair and drives its controller's end, so that a test can play the device
// behind a serial port. A failed open records a test failure and leaves the device path empty.
// Sending and receiving use only the controller's end, which is non-blocking.
constexpr auto receiveBound = std::chrono::seconds(5);
}

PseudoTerminal::PseudoTerminal() {
  std::array<char, 256> name{};
  if (::openpty(&controllerEnd_, &heldDeviceEnd_, name.data(), nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return;
  }
  ::fcntl(controllerEnd_, F_SETFL, ::fcntl(controllerEnd_, F_GETFL) | O_NONBLOCK);
  devicePath_ = name.data();
}

PseudoTerminal::~PseudoTerminal() {
  closeControllerEnd();
}

void PseudoTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(controllerEnd_, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A full buffer gives EAGAIN here, which fails the test instead of hanging it.
    ASSERT_GT(count, 0) << "writing to the pseudo-terminal failed";
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

std::string PseudoTerminal::receive(std::size_t count) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + receiveBound;
  while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
    pollfd descriptor{.fd = controllerEnd_, .events = POLLIN, .revents = 0};
    // Slices of 50 ms let the deadline be checked again while nothing comes.
    if (::poll(&descriptor, 1, 50) <= 0) continue;
    std::array<char, 512> buffer{};
    const ssize_t got = ::read(controllerEnd_, buffer.data(), buffer.size());
    if (got > 0) received.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return received;
}

void PseudoTerminal::closeControllerEnd() {
  if (controllerEnd_ >= 0) ::close(controllerEnd_);
  // Makes a second call, such as the destructor's after a test closed the end, do nothing.
  controllerEnd_ = -1;
}

}  // namespace merovan::testing
