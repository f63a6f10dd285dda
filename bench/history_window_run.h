// live_bench history: what a unit's history window costs with a given number of entries in its ring.
#pragma once

#include "live_window.h"

namespace merovan::bench {

int runHistoryWindow(const Options& options);

}  // namespace merovan::bench
