// Names for screen readers and the keyboard's tab order of a built unit panel.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/focuser_unit.h"
#include "unit/unit_controls.h"

namespace merovan::app {

/// Gives every control of the panel a name a screen reader can speak (its caption, the label beside it,
/// or a name of its own where it has neither), sets the tab order through the panel and lets the
/// keyboard reach the sample-count selector. Nothing visible changes.
void makePanelAccessible(const unit::UnitControls& controls, core::UnitIndex unit);

}  // namespace merovan::app
