// The port named by a port-list text: the COM rule and device paths.
#include "link/port_number.h"

#include <gtest/gtest.h>

namespace merovan::link {
namespace {

struct PortTextCase {
  const char* text;
  int comNumber;
  const char* devicePath;
  friend void PrintTo(const PortTextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class PortNumberTest : public ::testing::TestWithParam<PortTextCase> {};

TEST_P(PortNumberTest, ReadsThePortTheTextNames) {
  const PortTextCase& c = GetParam();
  const platform::PortSelection selection = portSelectionFromListText(c.text);
  EXPECT_EQ(selection.comNumber, c.comNumber) << c.text;
  EXPECT_EQ(selection.devicePath, c.devicePath) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    ListTexts, PortNumberTest,
    ::testing::Values(
        PortTextCase{"Communications Port (COM7)", 7, ""}, PortTextCase{"XR21V1410 USB UART (COM12)", 12, ""},
        PortTextCase{"Something (COM123)", 12, ""},                // only two characters are read
        PortTextCase{"COM3", 3, ""}, PortTextCase{"com3", 0, ""},  // "COM" is matched in upper case only
        PortTextCase{"COM 5", 5, ""},                              // spaces before the digits are skipped
        PortTextCase{"COM", 0, ""}, PortTextCase{"COMx1", 0, ""}, PortTextCase{"", 0, ""},
        PortTextCase{"ab12", 12, ""},  // without "COM": third and fourth characters
        PortTextCase{"ab1", 1, ""}, PortTextCase{"First COM4 then COM9", 4, ""},  // the first "COM" counts
        PortTextCase{"/dev/pts/7", 0, "/dev/pts/7"},
        PortTextCase{"/dev/serial/by-id/usb-Exar_COM1-if00", 0, "/dev/serial/by-id/usb-Exar_COM1-if00"}));

}  // namespace
}  // namespace merovan::link
