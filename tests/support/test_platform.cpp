// The platform bundle for tests: virtual time, three fake ports, scripted boxes and the other fakes.
#include "support/test_platform.h"

namespace merovan::testing {

TestPlatform::TestPlatform() {
  for (std::unique_ptr<FakeSerialPort>& port : ports_) {
    port = std::make_unique<FakeSerialPort>(
        clock_,
        [this, &port](const platform::PortSelection& selection) {
          return deviceOpenOnOtherPort(*port, selection);
        },
        [this] { return messageBoxes_.isOpen(); });
  }
}

// A negative index turns into a huge one, which at() refuses as well.
FakeSerialPort& TestPlatform::serialPort(int unitIndex) {
  return *ports_.at(static_cast<std::size_t>(unitIndex));
}

const FakeSerialPort& TestPlatform::serialPort(int unitIndex) const {
  return *ports_.at(static_cast<std::size_t>(unitIndex));
}

bool TestPlatform::deviceOpenOnOtherPort(const FakeSerialPort& asking,
                                         const platform::PortSelection& selection) const {
  for (const std::unique_ptr<FakeSerialPort>& port : ports_) {
    if (port.get() != &asking && port->holdsDevice(selection)) return true;
  }
  return false;
}

}  // namespace merovan::testing
