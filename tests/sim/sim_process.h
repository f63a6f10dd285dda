// Runs the real merovan-sim binary for a test, and talks to it through its terminal as the program would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merovan::sim::testing {

using namespace std::chrono_literals;

/// Bound for anything a test waits for on real time; never a measure of speed.
inline constexpr auto generousWait = 20s;

/// A private folder for one test, with XDG_RUNTIME_DIR pointing at it so the port registry of this
/// process and of every simulator it starts lives there.
class TempRuntimeFolder {
 public:
  TempRuntimeFolder();
  ~TempRuntimeFolder();
  TempRuntimeFolder(const TempRuntimeFolder&) = delete;
  TempRuntimeFolder& operator=(const TempRuntimeFolder&) = delete;

  std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class SimProcess {
 public:
  /// Starts merovan-sim with `arguments` and waits for the device path it prints; devicePath() is
  /// empty when none came.
  explicit SimProcess(const std::vector<std::string>& arguments);
  /// The same with the simulator at `binary` rather than the one of this build.
  SimProcess(const std::string& binary, const std::vector<std::string>& arguments);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& devicePath() const { return devicePath_; }

  /// Sends `signal` and waits for the end; the exit status, or std::nullopt when it did not exit.
  std::optional<int> stop(int signal = SIGTERM);

  /// Waits for the simulator to end on its own; the exit status, or std::nullopt.
  std::optional<int> waitForExit();

 private:
  pid_t pid_ = -1;
  std::string devicePath_;
};

/// The program's side of the line, in raw mode as the serial seam sets it.
class TerminalClient {
 public:
  explicit TerminalClient(const std::string& device);
  ~TerminalClient();
  TerminalClient(const TerminalClient&) = delete;
  TerminalClient& operator=(const TerminalClient&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  void send(std::string_view bytes);

  /// Reads until `count` bytes have come, the line has gone, or the generous wait has passed.
  std::string receive(std::size_t count);

  /// Sends `request` and returns a reply of `replyLength` bytes.
  std::string ask(std::string_view request, std::size_t replyLength);

  /// Waits until the far end has closed the line; true when it did.
  bool waitForHangUp();

 private:
  int fd_ = -1;
};

/// Keeps a terminal's number taken for as long as it lives, also after the simulator closes its end:
/// the path then stays gone, and a terminal that a test running beside this one opens cannot take it.
class TerminalNumberHold {
 public:
  explicit TerminalNumberHold(const std::string& device);
  ~TerminalNumberHold();
  TerminalNumberHold(const TerminalNumberHold&) = delete;
  TerminalNumberHold& operator=(const TerminalNumberHold&) = delete;

  bool holds() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

/// The whole text of a file, or empty.
std::string fileText(const std::filesystem::path& path);

}  // namespace merovan::sim::testing
