// Builds one unit panel, with every control of the layout table, as real Qt widgets.
#pragma once

#include "context/unit_controls.h"
#include "core/focuser_unit.h"

class QWidget;

namespace merovan::app {

/// Builds the panel Frame5 of `unit` inside `parent`, at 0, 0 and shown: every control in its container
/// at its design place with its starting text, state and colours, and the control name as object name.
context::UnitControls buildUnitPanel(QWidget* parent, core::UnitIndex unit);

}  // namespace merovan::app
