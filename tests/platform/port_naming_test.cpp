// The COMn numbering of Linux serial devices, both ways, and the names built from it.
#include "platform/port_naming.h"

#include <gtest/gtest.h>

namespace merovan::platform {
namespace {

struct NumberedDevice {
  const char* devicePath;
  int comNumber;
  // Makes a failing case show its path; without it the library would print the struct's raw bytes.
  friend void PrintTo(const NumberedDevice& c, std::ostream* out) { *out << c.devicePath; }
};

class NumberedDeviceTest : public ::testing::TestWithParam<NumberedDevice> {};

// Checking both directions on the same row keeps the two functions inverse to each other.
TEST_P(NumberedDeviceTest, MapsBothWays) {
  EXPECT_EQ(comNumberOfDevice(GetParam().devicePath), GetParam().comNumber);
  EXPECT_EQ(deviceOfComNumber(GetParam().comNumber), GetParam().devicePath);
}

// Each family covers 32 indexes: ttyS starts at 1, ttyUSB at 33 and ttyACM at 65. The rows sit at
// the seams, where ttyS31 is 32 and ttyUSB0 is 33, and where the index goes from one digit to two.
INSTANTIATE_TEST_SUITE_P(
    FamilyEdges, NumberedDeviceTest,
    ::testing::Values(NumberedDevice{"/dev/ttyS0", 1}, NumberedDevice{"/dev/ttyS9", 10},
                      NumberedDevice{"/dev/ttyS10", 11}, NumberedDevice{"/dev/ttyS31", 32},
                      NumberedDevice{"/dev/ttyUSB0", 33}, NumberedDevice{"/dev/ttyUSB31", 64},
                      NumberedDevice{"/dev/ttyACM0", 65}, NumberedDevice{"/dev/ttyACM7", 72},
                      NumberedDevice{"/dev/ttyACM31", 96}));

TEST(PortNamingTest, DevicesOutsideTheNumberingHaveNoComNumber) {
  // Index 32 of ttyS would give 33, which belongs to ttyUSB0. A leading zero is refused because
  // "ttyS01" would be a second path for COM2 and the mapping could not be reversed.
  for (const char* path : {"/dev/ttyS32", "/dev/ttyUSB32", "/dev/ttyACM99", "/dev/ttyS01", "/dev/ttyS",
                           "/dev/ttyS1a", "/dev/ttyS-1", "/dev/pts/3", "/dev/ttyAMA0", "ttyS0", "/dev/ttyS0/",
                           "/dev/serial/by-id/usb-Exar_XR21V1410-if00", ""}) {
    EXPECT_EQ(comNumberOfDevice(path), std::nullopt) << path;
  }
}

TEST(PortNamingTest, ComNumbersOutsideTheNumberingHaveNoDevice) {
  // 97 is the first number after ttyACM31. Numbers from there on can be claimed in the port
  // registry, but no path can be computed from them.
  for (int comNumber : {-1, 0, 97, 99, 1000})
    EXPECT_EQ(deviceOfComNumber(comNumber), std::nullopt) << comNumber;
}

TEST(PortNamingTest, DisplayNameEndsWithTheComNumberInBrackets) {
  EXPECT_EQ(portDisplayName("XR21V1410 USB UART", 33), "XR21V1410 USB UART (COM33)");
  EXPECT_EQ(portDisplayName("ttyS0", 1), "ttyS0 (COM1)");
  // The name is only put together here: 97 is accepted although deviceOfComNumber has no device
  // for it.
  EXPECT_EQ(portDisplayName("Simulated", 97), "Simulated (COM97)");
}

TEST(PortNamingTest, OnlyAnAbsolutePathIsADevicePathText) {
  EXPECT_TRUE(isDevicePathText("/dev/pts/7"));
  EXPECT_TRUE(isDevicePathText("/dev/serial/by-id/usb-Exar_XR21V1410-if00"));
  // The text is taken as it stands, so a leading space already makes it something other than a
  // path.
  for (const char* text : {"", "COM3", "XR21V1410 USB UART (COM33)", "dev/pts/7", " /dev/pts/7", "./ttyS0"}) {
    EXPECT_FALSE(isDevicePathText(text)) << text;
  }
}

}  // namespace
}  // namespace merovan::platform
