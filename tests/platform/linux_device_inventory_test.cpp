// The real device inventory: simulator ports registered before it was made and after each query.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/linux_device_inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_registry.h"
#include "temp_runtime_folder.h"

namespace merovan::platform::qt {
namespace {

// Matches the whole name, number included; an element without a value equals no name.
bool lists(const std::vector<std::optional<std::string>>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), std::optional<std::string>(name)) != names.end();
}

TEST(LinuxDeviceInventoryTest, FirstAnswerHoldsWhatWasThereAndEveryLaterOneAsksAnew) {
  testing::TempRuntimeFolder runtime;
  // Registered before the inventory is constructed, so the first answer must already hold it.
  ASSERT_EQ(registerPort("/dev/pts/41"), 97);
  LinuxDeviceInventory inventory;

  EXPECT_TRUE(lists(inventory.deviceNames(), "XR21V1410 USB UART (COM97)"));

  // Claimed between two queries, so an answer kept from the first one would lack it.
  ASSERT_EQ(registerPort("/dev/pts/42"), 98);
  EXPECT_TRUE(lists(inventory.deviceNames(), "XR21V1410 USB UART (COM98)"));
  unregisterPort(97);
  // One answer is kept for both checks, since a second call would be another query.
  const std::vector<std::optional<std::string>> third = inventory.deviceNames();
  EXPECT_FALSE(lists(third, "XR21V1410 USB UART (COM97)"));
  EXPECT_TRUE(lists(third, "XR21V1410 USB UART (COM98)"));
  unregisterPort(98);
}

}  // namespace
}  // namespace merovan::platform::qt
