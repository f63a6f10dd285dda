// The real platform on Qt and Linux, built by main().
#pragma once

#include <memory>

#include "platform/platform.h"

namespace merovan::platform::qt {

/// Needs a QApplication that outlives it.
std::unique_ptr<Platform> makeQtPlatform();

}  // namespace merovan::platform::qt
