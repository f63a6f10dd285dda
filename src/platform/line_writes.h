// Waiting for a serial line to take more bytes, shared by the window's port and the Alpaca server's line.
#pragma once

namespace merovan::platform {

/// A line that takes no byte for this long has stopped. The INDI driver, which may not use platform,
/// keeps a limit of its own of the same length.
inline constexpr int writeStallLimitMs = 1000;

/// Whether the line on `fd` can take more bytes within writeStallLimitMs and has not hung up.
bool waitUntilWritable(int fd);

}  // namespace merovan::platform
