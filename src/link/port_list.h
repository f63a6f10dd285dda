// The port lists: the serial ports of the device inventory, and a list that reads them again when opened.
#pragma once

#include <QString>
#include <vector>

#include "platform/device_inventory.h"
#include "unit/unit.h"

namespace merovan::link {

/// The inventory's ports that the lists show: those named with a COM number, in the inventory's order.
std::vector<QString> listedPortNames(platform::DeviceInventory& inventory);

/// The unit's port list is about to open: its rows become the ports of this moment, so that an adapter
/// plugged in after start-up is there. The text in its edit field stays as it is.
void onPortListOpened(unit::Unit& unit);

}  // namespace merovan::link
