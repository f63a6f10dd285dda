// Pointing in millimetres: the same three commands as in steps, with targets converted by the gear ratio.
#pragma once

#include "unit/unit.h"

namespace merovan::motion {

/// "Sync Absolute [mm]", "GoTo Absolute [mm]" and "GoTo Incremental [mm]", each on a click.
void onSyncAbsoluteMillimetresClicked(unit::Unit& unit);
void onGotoAbsoluteMillimetresClicked(unit::Unit& unit);
void onGotoIncrementalMillimetresClicked(unit::Unit& unit);

}  // namespace merovan::motion
