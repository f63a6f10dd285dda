// The groups of panel controls that are switched on and off together.
#pragma once

#include <vector>

#include "unit/unit_controls.h"

class QWidget;

namespace merovan::unit {

/// The controls usable while a unit is connected.
std::vector<QWidget*> operatingSet(const UnitControls& controls);
/// The rows of the lower "Settings" frame, shown by the identity reply.
std::vector<QWidget*> extendedSet(const UnitControls& controls);
/// The custom focuser settings, usable while the model list shows "Custom".
std::vector<QWidget*> customModelSet(const UnitControls& controls);

void setEnabled(const std::vector<QWidget*>& controls, bool enabled);
void setVisible(const std::vector<QWidget*>& controls, bool visible);

}  // namespace merovan::unit
