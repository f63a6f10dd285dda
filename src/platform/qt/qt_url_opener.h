// Web addresses handed to the desktop's browser through QDesktopServices.
#pragma once

#include "platform/url_opener.h"

namespace merovan::platform::qt {

/// An address that is not a valid URL is Failed; one the desktop takes is Opened, else NoBrowser.
class QtUrlOpener final : public UrlOpener {
 public:
  UrlOpenOutcome open(const std::string& url) override;
};

}  // namespace merovan::platform::qt
