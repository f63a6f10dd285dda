// The number of temperature samples the controller averages: a setting 0 to 3 shown as a count.
#pragma once

#include <QString>

#include "unit/unit.h"

namespace merovan::config {

/// 16, 32, 64 or 128 for the settings 0 to 3.
QString sampleCountText(int setting);

/// The selector's value changed, by the user or by a reply.
void onSampleCountChanged(unit::Unit& unit);

}  // namespace merovan::config
