// A controller's replies to the whole read-out, for tests and fuzz targets that need a connected unit.
#pragma once

#include <string>

namespace merovan::testing {

/// The replies of a controller to the read-out, ending with the maximum travel that completes it.
inline std::string completeReadoutReplies() {
  return ":FV1012405#:FIID0123456789#:FH01500#:FN2072311#:FMGuide scope    #:FL2#:FG00350#"
         ":F710002#:FE20940#:F40014323#";
}

}  // namespace merovan::testing
