// A short history of one unit and its CSV bytes, shared by the CSV tests on point and comma locales.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "history/unit_history.h"

namespace merovan::history {

/// Every kind of row once, a negative temperature and a day boundary among them.
UnitHistory sampleHistory();
/// What csvText makes of sampleHistory() for unit 2, written out by hand.
extern const std::string sampleCsv;

}  // namespace merovan::history
