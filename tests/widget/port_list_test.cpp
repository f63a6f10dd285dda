// Start-up fills every unit's port list from the device inventory and preselects the recognised adapter.
#include <QComboBox>
#include <optional>
#include <string>
#include <vector>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

// Gives start-up a made-up device inventory and reads back every unit's port list. Each case is
// set on the platform before startDriver(), then compared with the list's rows, in order, and with
// the text in its edit field. Together the cases fix the rule: a name holding upper-case COM gets
// a row, and an adapter among those rows is preselected, the last one if there are several.
struct InventoryCase {
  const char* label;
  // An empty optional is a device without a name, which must leave no row behind.
  std::vector<std::optional<std::string>> devices;
  std::vector<std::string> rows;
  std::string editText;
  friend void PrintTo(const InventoryCase& c, std::ostream* out) { *out << c.label; }
};

class PortListTest : public DriverFixture, public ::testing::WithParamInterface<InventoryCase> {};

TEST_P(PortListTest, EveryUnitListsTheSerialPortsInInventoryOrder) {
  platform.deviceInventory().setDeviceNames(GetParam().devices);
  startDriver();
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    const QComboBox* list = controls(unit).ComboComExar;
    std::vector<std::string> rows;
    for (int row = 0; row < list->count(); ++row) rows.push_back(list->itemText(row).toStdString());
    EXPECT_EQ(rows, GetParam().rows);
    // The rows alone don't show the choice: with com1 as the single row, the edit field must still
    // be empty.
    EXPECT_EQ(list->currentText().toStdString(), GetParam().editText);
  }
}

const std::string com1 = "Communications Port (COM1)";
const std::string xr5 = "XR21V1410 USB UART (COM5)";
const std::string xr7 = "XR21V1410 USB UART (COM7)";

// "COMPUTER MOUSE" gets a row because the letters COM are enough, without a port number. The
// labels become test names, so each must be unique and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Inventories, PortListTest,
    ::testing::Values(
        InventoryCase{"TwoDevicesInOrder", {com1, xr5}, {com1, xr5}, xr5},
        // A plain port listed after the adapter does not take its place in the edit field.
        InventoryCase{"AdapterBeforeAPlainPortStaysChosen", {xr5, com1}, {xr5, com1}, xr5},
        InventoryCase{
            "ComIsMatchedInUpperCaseOnly", {"USB Composite Device", com1, "usb serial (com3)"}, {com1}, ""},
        InventoryCase{"NamelessDevicesAreSkipped", {std::nullopt, com1, std::nullopt}, {com1}, ""},
        InventoryCase{"LastRecognisedAdapterWins", {xr5, com1, xr7}, {xr5, com1, xr7}, xr7},
        InventoryCase{
            "AnAdapterWithoutComIsNeitherListedNorChosen", {xr5, "XR21V1410 firmware updater"}, {xr5}, xr5},
        InventoryCase{"ComMayStandAnywhere",
                      {"COMPUTER MOUSE", "Gadget COM9 bridge"},
                      {"COMPUTER MOUSE", "Gadget COM9 bridge"},
                      ""},
        InventoryCase{"EmptyInventory", {}, {}, ""}),
    [](const ::testing::TestParamInfo<InventoryCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace merovan::testing
