// The focuser model list: choosing a model fills in its maximum trip.
#pragma once

#include "unit/unit.h"

namespace merovan::config {

/// The row chosen in the model list; applies its preset only while the unit's port is open and no
/// controller reply is setting the list.
void onModelChosen(unit::Unit& unit);

}  // namespace merovan::config
