// Waiting for a serial line to take more bytes, shared by every program that writes one itself.
#pragma once

namespace merovan::platform {

/// A line that takes no byte for this long has stopped; the window, the INDI driver and the Alpaca
/// server judge it so alike.
inline constexpr int writeStallLimitMs = 1000;

/// Whether the line on `fd` can take more bytes within writeStallLimitMs and has not hung up.
bool waitUntilWritable(int fd);

}  // namespace merovan::platform
