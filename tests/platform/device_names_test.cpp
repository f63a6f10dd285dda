// The port-list names composed from the serial devices found and the registered simulator ports.
#include "platform/qt/device_names.h"

#include <gtest/gtest.h>

namespace merovan::platform::qt {
namespace {

using Names = std::vector<std::optional<std::string>>;

// Leaving out both ids gives a device without a USB identity, as the ttyS and ttyAMA rows below
// do.
SerialDeviceFacts device(std::string path, std::string portName, std::string description,
                         std::optional<std::uint16_t> vendorId = std::nullopt,
                         std::optional<std::uint16_t> productId = std::nullopt) {
  return {std::move(path), std::move(portName), std::move(description), vendorId, productId};
}

TEST(DeviceNamesTest, NumberedDevicesAndSimulatorsAreListedInComOrder) {
  // The devices are given out of order, so the expected list also proves the sorting. The numbers
  // follow from the paths: ttyUSB1 is 33 + 1 = 34 and ttyACM1 is 65 + 1 = 66. With an empty
  // description the port name stands in, as for ttyS0.
  const std::vector<SerialDeviceFacts> devices{
      device("/dev/ttyUSB1", "ttyUSB1", "FT232R USB UART", 0x0403, 0x6001),
      device("/dev/ttyS0", "ttyS0", ""),
      device("/dev/ttyACM1", "ttyACM1", "Arduino Uno", 0x2341, 0x0043),
  };
  // A registration carries no description, yet it is listed under the adapter's name. The
  // unclaimed 98 leaves a gap; 99 keeps its number.
  const std::vector<PortRegistration> registrations{{97, "/dev/pts/4"}, {99, "/dev/pts/9"}};
  EXPECT_EQ(deviceNames(devices, registrations),
            (Names{"ttyS0 (COM1)", "FT232R USB UART (COM34)", "Arduino Uno (COM66)",
                   "XR21V1410 USB UART (COM97)", "XR21V1410 USB UART (COM99)"}));
}

TEST(DeviceNamesTest, TheAdapterIsRecognisedByItsUsbIdentityWhateverItsDescription) {
  // Vendor and product must both match: 0x1411 from the same vendor keeps its own description.
  const std::vector<SerialDeviceFacts> devices{
      device("/dev/ttyUSB0", "ttyUSB0", "XR21V1410 Serial", 0x04e2, 0x1410),
      device("/dev/ttyUSB2", "ttyUSB2", "", 0x04e2, 0x1410),
      device("/dev/ttyUSB3", "ttyUSB3", "Other Exar bridge", 0x04e2, 0x1411),
  };
  EXPECT_EQ(deviceNames(devices, {}),
            (Names{"XR21V1410 USB UART (COM33)", "XR21V1410 USB UART (COM35)", "Other Exar bridge (COM36)"}));
}

TEST(DeviceNamesTest, DevicesWithoutAComNumberAreLeftOut) {
  // The last row has the adapter's USB identity, which does not help a device whose index is past
  // 31.
  const std::vector<SerialDeviceFacts> devices{
      device("/dev/ttyAMA0", "ttyAMA0", "PL011 UART"),
      device("/dev/ttyS40", "ttyS40", ""),
      device("/dev/ttyUSB32", "ttyUSB32", "Far away", 0x04e2, 0x1410),
  };
  EXPECT_EQ(deviceNames(devices, {}), Names{});
  EXPECT_EQ(deviceNames({}, {}), Names{});
}

// The connect rule reads the number after the first "COM"; a description's own would be read instead.
TEST(DeviceNamesTest, ADescriptionsOwnComIsNotTakenForTheNumber) {
  // Every "COM" in the description is expected as "Com", even inside a word, so the first
  // upper-case one is in the brackets.
  const std::vector<SerialDeviceFacts> devices{
      device("/dev/ttyUSB4", "ttyUSB4", "COM1 adapter by COMTEC"),
  };
  EXPECT_EQ(deviceNames(devices, {}), (Names{"Com1 adapter by ComTEC (COM37)"}));
}

}  // namespace
}  // namespace merovan::platform::qt
