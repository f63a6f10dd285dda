// A pseudo-terminal for serial port tests: the test holds the controller's end, the port opens the other.
#pragma once

#include <string>
#include <string_view>

namespace merovan::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  /// The device a serial port opens, /dev/pts/N.
  const std::string& devicePath() const { return devicePath_; }

  /// Sends bytes towards the port.
  void send(std::string_view bytes);
  /// Reads what the port wrote until `count` bytes have come or a generous time has passed.
  std::string receive(std::size_t count);
  /// Closes the controller's end: the device goes away under the port.
  void closeControllerEnd();

 private:
  int controllerEnd_ = -1;
  // Keeps the number of the pseudo-terminal taken until the test ends, even after the controller's end
  // has closed: QSerialPort closes the device before it removes its lock file, and a new terminal of
  // another test given the same number meanwhile would find it locked. Never read, so the port gets
  // every byte.
  int heldDeviceEnd_ = -1;
  std::string devicePath_;
};

}  // namespace merovan::testing
