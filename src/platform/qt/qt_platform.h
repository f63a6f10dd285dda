// The real platform on Qt and Linux, built by main().
#pragma once

#include <memory>

#include "platform/platform.h"

class QLocale;

namespace merovan::platform::qt {

/// Needs a QApplication that outlives it.
std::unique_ptr<Platform> makeQtPlatform();

/// ',' for a locale that writes numbers with a decimal comma, else '.', the only two the number rules
/// know.
char decimalSeparatorOf(const QLocale& locale);

}  // namespace merovan::platform::qt
