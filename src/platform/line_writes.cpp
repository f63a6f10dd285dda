// Waiting for a serial line to take more bytes.
#include "platform/line_writes.h"

#include <poll.h>

#include <cerrno>

namespace merovan::platform {

bool waitUntilWritable(int fd) {
  pollfd descriptor{.fd = fd, .events = POLLOUT, .revents = 0};
  int ready = 0;
  do {
    ready = ::poll(&descriptor, 1, writeStallLimitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (descriptor.revents & POLLOUT) != 0 && (descriptor.revents & (POLLHUP | POLLERR)) == 0;
}

}  // namespace merovan::platform
