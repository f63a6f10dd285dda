// The two files the program writes, the saved port file and the trace: in its folder, or the user's.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace merovan::platform {

/// Each file goes into the program folder when it can be written there. Where it cannot (a read-only
/// or missing folder, a full disk), an implementation may put it into a folder of the user's instead
/// (the real one: the user's state folder); each write and each opening of the trace decides afresh.
/// A file that can be written nowhere is not an error the user sees: the call reports false and the
/// program goes on.
class ProgramFiles {
 public:
  virtual ~ProgramFiles() = default;

  /// The folder tried first for every file: the executable's own.
  virtual std::filesystem::path programFolder() const = 0;

  /// Makes `name` hold exactly `bytes`, in one go. The old file is replaced whole or not at all: a
  /// failed write, a full disk or a kill on the way leaves it as it was, never emptied or cut short.
  virtual bool writeWholeFile(const std::string& name, std::string_view bytes) = 0;

  /// Creates or empties the trace file `name` and keeps it open for appending.
  virtual bool openTrace(const std::string& name) = 0;
  /// Appends bytes to the open trace, all of them or none; false when it is not open or the write
  /// fails (a full disk), which costs that line and nothing else.
  virtual bool appendTrace(std::string_view bytes) = 0;
  /// Closes the trace; harmless when it is not open.
  virtual void closeTrace() = 0;
};

}  // namespace merovan::platform
