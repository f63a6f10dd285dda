// Writing files so that a kill or a full disk never leaves one half written: whole replacement and
// whole-line appends.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/file_descriptor.h"

namespace merovan::platform {

/// Replaces the file at `path` with one that holds exactly `bytes`. The bytes go to a new file beside it
/// (".<name>.XXXXXX") and reach the disk before that file is renamed over the old one, so that at every
/// moment the name holds the old file or the new one, each whole. On any failure the new file is removed
/// and the old one is left as it was. A link is followed and its target replaced; a file that this user
/// may not write is left alone, as it would be by writing it in place. The replacement keeps the old
/// file's permissions; a new file gets 0666 less the umask. False when the old file stays.
bool replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

/// Creates or empties the file at `path` (0666 less the umask when new) and opens it for appending;
/// std::nullopt when it cannot be opened so.
std::optional<Descriptor> openEmptiedForAppending(const std::filesystem::path& path);

/// Appends `bytes` to `file` whole or not at all: when a write is cut short (a full disk), what it did
/// write is taken back. False when the bytes are not in the file.
bool appendWhole(const Descriptor& file, std::string_view bytes);

}  // namespace merovan::platform
