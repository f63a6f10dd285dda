// The unit panel's settings read into the record the settings write is built from.
#pragma once

#include "codec/settings_burst.h"
#include "unit/unit.h"

namespace merovan::config {

/// Every setting as the panel shows it now, without changing a box: each number box read as normalising
/// would read it (a box that holds no number reads as NaN, which no field carries), no selected model as
/// -1, the description as leaving its box holds it, and the controller's own travel while the max trip and
/// gear ratio boxes still hold what the read-out showed.
codec::BurstSettings panelSettings(const unit::Unit& unit);

}  // namespace merovan::config
