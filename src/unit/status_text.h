// The status bar's texts and the connect button's captions.
#pragma once

#include "unit/unit.h"

class QString;

namespace merovan::unit {

inline constexpr const char* readyStatus = "Ready";
inline constexpr const char* loadingStatus = "Loading...";
inline constexpr const char* writingStatus = "Writing...";
inline constexpr const char* connectCaption = "Connect";
inline constexpr const char* disconnectCaption = "Disconnect";

void setStatusText(Shared& shared, const QString& text);

}  // namespace merovan::unit
