// The controller's end of the line: a new pseudo-terminal, or a real serial device at 9600 8N1.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace merovan::sim {

class SerialEndpoint {
 public:
  /// A new pseudo-terminal in raw mode; the program opens its terminal side, `devicePath()`.
  static std::variant<std::unique_ptr<SerialEndpoint>, std::string> openPseudoTerminal();

  /// `device` at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, exclusively.
  static std::variant<std::unique_ptr<SerialEndpoint>, std::string> openSerialDevice(
      const std::filesystem::path& device);

  ~SerialEndpoint();
  SerialEndpoint(const SerialEndpoint&) = delete;
  SerialEndpoint& operator=(const SerialEndpoint&) = delete;

  /// Non-blocking descriptor to read the program's bytes from and write the replies to.
  int fd() const { return fd_; }
  const std::string& devicePath() const { return devicePath_; }

  /// Drops the line: for a pseudo-terminal the program's side then reads end of file and its writes
  /// fail, as when a USB adapter is pulled.
  void hangUp();

 private:
  SerialEndpoint(int fd, int terminalSideFd, std::string devicePath);

  int fd_;
  int terminalSideFd_;  // held open so the line does not hang up while the program has it closed
  std::string devicePath_;
};

}  // namespace merovan::sim
