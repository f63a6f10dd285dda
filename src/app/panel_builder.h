// Builds one unit panel, with every control of the layout table, as real Qt widgets.
#pragma once

#include "core/focuser_unit.h"
#include "unit/unit_controls.h"

class QWidget;

namespace merovan::app {

/// Builds the panel Frame5 of `unit` inside `parent`, at 0, 0 and shown: every control in its container
/// at its design place with its starting text, state and colours, and the control name as object name.
unit::UnitControls buildUnitPanel(QWidget* parent, core::UnitIndex unit);

}  // namespace merovan::app
