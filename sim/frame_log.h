// The frame log file: one line per frame received or sent, with the local time and the controller's
// clock, so people and tests see exactly what the program sent and when.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "controller.h"

namespace merovan::sim {

/// "2024-05-17 21:04:09.118       5230 ms  rx         :F6ASKP0#": local time, milliseconds on the
/// controller's clock, what the line is, the bytes with anything unprintable as \xNN.
std::string frameLogLine(const LogEntry& entry, std::chrono::system_clock::time_point wallTime);

/// "... ---        <text>": start, end and saves.
std::string frameLogNote(std::chrono::milliseconds at, std::string_view text,
                         std::chrono::system_clock::time_point wallTime);

class FrameLog {
 public:
  /// Appends to `path`; nullptr when it cannot be opened. `startedAt` is the local time at which the
  /// controller's clock read 0.
  static std::unique_ptr<FrameLog> open(const std::filesystem::path& path,
                                        std::chrono::system_clock::time_point startedAt);

  /// Each line is flushed at once, so the log is complete whenever the simulator is stopped.
  void record(const LogEntry& entry);
  void note(std::chrono::milliseconds at, std::string_view text);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  FrameLog(std::FILE* file, std::chrono::system_clock::time_point startedAt)
      : file_(file), startedAt_(startedAt) {}
  void write(const std::string& line);

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::chrono::system_clock::time_point startedAt_;
};

}  // namespace merovan::sim
