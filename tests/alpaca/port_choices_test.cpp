// The port choices: each device by its stable names where it has some, else by its path, then the
// simulators.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_choices.h"

#include <gtest/gtest.h>

namespace merovan::alpaca {
namespace {

// Pins the list that portChoices builds from three inputs: devices with descriptions, stable links
// with the device each one points to, and numbered simulators with their paths. The calls use
// literal data, so the result does not depend on the ports of the machine. The first test compares
// the whole list, so order and label text count as much as content.
TEST(PortChoices, NameEachDeviceStablyWhereTheyCanThenTheSimulators) {
  const std::vector<PortChoice> choices =
      portChoices({{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "XR21V1410 USB UART"}, {"/dev/ttyACM0", "Pico"}},
                  {{"/dev/serial/by-id/usb-Raspberry_Pi_Pico-if00", "/dev/ttyACM0"},
                   {"/dev/serial/by-id/usb-Exar-if01", "/dev/ttyUSB0"},
                   {"/dev/serial/by-id/merovan-A1", "/dev/ttyUSB0"},
                   {"/dev/serial/by-id/usb-gone-if00", "/dev/ttyUSB9"}},
                  {{97, "/dev/pts/3"}, {98, "/dev/pts/12"}});
  // /dev/ttyUSB0 has two links and so appears twice, merovan-A1 before usb-Exar-if01 although the
  // input gives them the other way round. The link to the unlisted /dev/ttyUSB9 adds nothing.
  const std::vector<PortChoice> expected{
      {"/dev/ttyS0", "/dev/ttyS0"},
      {"/dev/serial/by-id/merovan-A1", "merovan-A1 - XR21V1410 USB UART (/dev/ttyUSB0)"},
      {"/dev/serial/by-id/usb-Exar-if01", "usb-Exar-if01 - XR21V1410 USB UART (/dev/ttyUSB0)"},
      {"/dev/serial/by-id/usb-Raspberry_Pi_Pico-if00", "usb-Raspberry_Pi_Pico-if00 - Pico (/dev/ttyACM0)"},
      {"/dev/pts/3", "Simulator COM97 (/dev/pts/3)"},
      {"/dev/pts/12", "Simulator COM98 (/dev/pts/12)"},
  };
  EXPECT_EQ(choices, expected);
}

// A link alone makes no choice: its target must be among the devices.
TEST(PortChoices, AreEmptyOnAMachineWithoutPorts) {
  EXPECT_TRUE(portChoices({}, {{"/dev/serial/by-id/usb-gone", "/dev/ttyUSB3"}}, {}).empty());
}

}  // namespace
}  // namespace merovan::alpaca
