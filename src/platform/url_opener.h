// Hands a web address to the system's browser.
#pragma once

#include <string>

namespace merovan::platform {

enum class UrlOpenOutcome {
  Opened,     ///< handed to a browser
  NoBrowser,  ///< the system has nothing that opens web addresses
  Failed,     ///< refused for another reason; nothing is shown for it
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Returns at once; does not wait for the browser.
  virtual UrlOpenOutcome open(const std::string& url) = 0;
};

}  // namespace merovan::platform
