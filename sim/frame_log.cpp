// The frame log file.
#include "frame_log.h"

#include <ctime>

#include "core/byte_escape.h"
#include "number_text.h"

namespace merovan::sim {
namespace {

// Formats log entries and notes into one column layout and appends them to a file. Both kinds pass
// through the same line builder, then through a single write that ends the line and flushes it.
// The local time shown is the start time plus the controller's clock, so it follows simulated time
// and not the moment of writing.
constexpr std::size_t clockColumnWidth = 10;
// One more than the longest name, "hung up on", so a space always parts it from the bytes.
constexpr std::size_t kindColumnWidth = 11;

std::string_view kindName(LogEntry::Kind kind) {
  switch (kind) {
    case LogEntry::Kind::Received:
      return "rx";
    case LogEntry::Kind::Refused:
      return "refused";
    case LogEntry::Kind::Malformed:
      return "malformed";
    case LogEntry::Kind::Skipped:
      return "skipped";
    case LogEntry::Kind::Sent:
      return "tx";
    case LogEntry::Kind::HungUpOn:
      return "hung up on";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

std::string localTimeText(std::chrono::system_clock::time_point wallTime) {
  const auto seconds = std::chrono::system_clock::to_time_t(wallTime);
  // The calendar conversion below knows whole seconds only, so the milliseconds are taken from the
  // time since the epoch.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(wallTime.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 4 print as 2024-05.
  return zeroPadded(local.tm_year + 1900, 4) + "-" + zeroPadded(local.tm_mon + 1, 2) + "-" +
         zeroPadded(local.tm_mday, 2) + " " + zeroPadded(local.tm_hour, 2) + ":" +
         zeroPadded(local.tm_min, 2) + ":" + zeroPadded(local.tm_sec, 2) + "." + zeroPadded(milliseconds, 3);
}

std::string rightAligned(std::string text, std::size_t width) {
  // Longer text is kept whole and pushes the columns to the right, so no digits are lost.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string leftAligned(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string line(std::chrono::milliseconds at, std::string_view kind, std::string_view text,
                 std::chrono::system_clock::time_point wallTime) {
  return localTimeText(wallTime) + " " + rightAligned(wholeNumberText(at.count()), clockColumnWidth) +
         " ms  " + leftAligned(kind, kindColumnWidth) + std::string(text);
}

}  // namespace

std::string frameLogLine(const LogEntry& entry, std::chrono::system_clock::time_point wallTime) {
  return line(entry.at, kindName(entry.kind), core::escapedBytes(entry.bytes), wallTime);
}

std::string frameLogNote(std::chrono::milliseconds at, std::string_view text,
                         std::chrono::system_clock::time_point wallTime) {
  return line(at, "---", text, wallTime);
}

std::unique_ptr<FrameLog> FrameLog::open(const std::filesystem::path& path,
                                         std::chrono::system_clock::time_point startedAt) {
  // Append mode keeps the lines of earlier runs.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return nullptr;
  // The constructor is private, which rules out make_unique; from here the FrameLog owns the file
  // and closes it.
  return std::unique_ptr<FrameLog>(new FrameLog(file, startedAt));
}

void FrameLog::record(const LogEntry& entry) {
  // A start at 21:04:03.888 and an entry at 5230 ms give 21:04:09.118.
  write(frameLogLine(entry, startedAt_ + entry.at));
}

void FrameLog::note(std::chrono::milliseconds at, std::string_view text) {
  write(frameLogNote(at, text, startedAt_ + at));
}

void FrameLog::write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
}

}  // namespace merovan::sim
