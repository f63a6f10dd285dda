// An open POSIX file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

namespace merovan::platform {

/// Owns `fd` (a negative one is none) and closes it when destroyed; it can be moved, not copied.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      closeIfOpen();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { closeIfOpen(); }
  int get() const { return fd_; }
  /// Closes now and reports what close() said: a write the system deferred may fail only here.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  void closeIfOpen() {
    if (fd_ >= 0) ::close(fd_);
  }

  int fd_;
};

}  // namespace merovan::platform
