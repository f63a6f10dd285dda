// The relay between the program's pseudo-terminal and the simulator's, on a thread of its own.
#include "wire_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace merovan::bench {

namespace {

// Carries bytes both ways between a pseudo-terminal opened for the program and the simulator's
// terminal, keeping a stamped copy of each frame. One thread does all the carrying: run() waits in
// poll and calls carryRequests() or carryReplies() for the side that has data. Other threads meet
// it only at the lists under mutex_, the stop flag and a pipe that wakes the poll. The descriptors
// do not block, so writeAll() waits out a full line and gives up the remaining bytes only on
// another error.
void writeAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Frames end in "#" and not in a newline, so a terminal left in line mode would hold them back;
// raw mode also turns off echo and the translation of characters.
void makeRaw(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return;
  cfmakeraw(&settings);
  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

WireRelay::WireRelay(const std::string& simulatorDevice) {
  simulator_ = ::open(simulatorDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (simulator_ >= 0) makeRaw(simulator_);
  programMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (programMaster_ < 0 || ::grantpt(programMaster_) != 0 || ::unlockpt(programMaster_) != 0) return;
  if (const char* name = ::ptsname(programMaster_)) programDevice_ = name;
  programSlaveHold_ = ::open(programDevice_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (programSlaveHold_ >= 0) makeRaw(programSlaveHold_);
  // Made before the thread starts, because run() polls its reading end.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (ready()) thread_ = std::thread([this] { run(); });
}

WireRelay::~WireRelay() {
  // Set before the wake-up byte, so that the loop finds it when it wakes. The join comes before
  // the closing, as the thread uses these descriptors until it ends.
  stopping_ = true;
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {programMaster_, programSlaveHold_, simulator_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void WireRelay::injectToSimulator(const std::string& frame) {
  {
    std::lock_guard lock(mutex_);
    injections_.push_back(frame);
  }
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &byte, 1);
}

std::vector<WireRelay::Frame> WireRelay::requests() const {
  // The caller gets a copy made under the lock and can go through it while the relay adds more.
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<WireRelay::Frame> WireRelay::replies() const {
  std::lock_guard lock(mutex_);
  return replies_;
}

void WireRelay::run() {
  while (!stopping_) {
    pollfd ready[3] = {{programMaster_, POLLIN, 0}, {simulator_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 3, 1000) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[0].revents & POLLIN) carryRequests();
    if (ready[1].revents & POLLIN) carryReplies();
    if (ready[2].revents & POLLIN) {
      char drain[64];
      // Emptied completely, or the next poll would return at once. Several wake-ups may merge into
      // one, as the queue itself says what is to be sent.
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    // Injected frames go only between two of the program's frames, never inside one.
    if (requestBuilding_.empty()) {
      std::vector<std::string> pending;
      {
        std::lock_guard lock(mutex_);
        // Taken out in one go, so that the lock is not held while writing to a slow line.
        pending.swap(injections_);
      }
      for (const std::string& frame : pending) writeAll(simulator_, frame.data(), frame.size());
    }
  }
}

void WireRelay::carryRequests() {
  char bytes[256];
  const ssize_t count = ::read(programMaster_, bytes, sizeof bytes);
  if (count <= 0) return;
  const SteadyTime readAt = std::chrono::steady_clock::now();
  // Everything is passed on before it is examined, stray bytes included; the parsing below only
  // decides what is recorded.
  writeAll(simulator_, bytes, static_cast<std::size_t>(count));
  std::lock_guard lock(mutex_);
  for (ssize_t i = 0; i < count; ++i) {
    const char byte = bytes[i];
    // A new ":" drops an unfinished frame: ":F6:F5ASKT0#" is recorded as ":F5ASKT0#". Frames that
    // start in the same read share its time.
    if (byte == ':') {
      requestBuilding_.clear();
      requestStart_ = readAt;
    }
    if (requestBuilding_.empty() && byte != ':') continue;
    requestBuilding_ += byte;
    if (byte == '#') {
      requests_.push_back({requestStart_, requestBuilding_});
      requestBuilding_.clear();
    }
  }
}

void WireRelay::carryReplies() {
  char bytes[256];
  const ssize_t count = ::read(simulator_, bytes, sizeof bytes);
  if (count <= 0) return;
  // Written up to each "#" on its own, so that each reply is stamped just before its end reaches the
  // program's line.
  ssize_t from = 0;
  for (ssize_t i = 0; i < count; ++i) {
    const char byte = bytes[i];
    if (byte == ':') replyBuilding_.clear();
    if (!replyBuilding_.empty() || byte == ':') replyBuilding_ += byte;
    if (byte != '#') continue;
    // With ":F601234#:F5" in one read, ":F601234" goes out first, then the time is taken and "#"
    // follows; ":F5" is written after the loop.
    writeAll(programMaster_, bytes + from, static_cast<std::size_t>(i - from));
    const SteadyTime at = std::chrono::steady_clock::now();
    writeAll(programMaster_, bytes + i, 1);
    from = i + 1;
    std::lock_guard lock(mutex_);
    // A "#" without a ":" before it has been passed on, but is not recorded as a reply.
    if (!replyBuilding_.empty()) replies_.push_back({at, replyBuilding_});
    replyBuilding_.clear();
  }
  writeAll(programMaster_, bytes + from, static_cast<std::size_t>(count - from));
}

}  // namespace merovan::bench
