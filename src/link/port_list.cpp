// Port list rows from the device inventory.
#include "link/port_list.h"

#include "unit/panel_widgets.h"

namespace merovan::link {

std::vector<QString> listedPortNames(platform::DeviceInventory& inventory) {
  std::vector<QString> names;
  for (const std::optional<std::string>& device : inventory.deviceNames()) {
    // Entries without a name are skipped; "COM" may stand anywhere in the name, in capitals.
    if (device && device->find("COM") != std::string::npos) names.push_back(QString::fromStdString(*device));
  }
  return names;
}

void onPortListOpened(unit::Unit& unit) {
  QComboBox* list = unit.controls.ComboComExar;
  // Taken before clear(), which empties the edit field, and put back last, because adding rows and
  // setting the index to -1 change it too.
  const QString editText = list->currentText();
  list->clear();
  for (const QString& name : listedPortNames(unit.shared.platform.deviceInventory())) list->addItem(name);
  list->setCurrentIndex(-1);
  list->setEditText(editText);
}

}  // namespace merovan::link
