// A URL opener for tests: records every address and gives a scripted outcome.
#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace merovan::testing {

class RecordingUrlOpener final : public platform::UrlOpener {
 public:
  platform::UrlOpenOutcome open(const std::string& url) override {
    openedUrls_.push_back(url);
    return outcome_;
  }

  /// The outcome of every later open(); Opened until set.
  void setOutcome(platform::UrlOpenOutcome outcome) { outcome_ = outcome; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  platform::UrlOpenOutcome outcome_ = platform::UrlOpenOutcome::Opened;
  std::vector<std::string> openedUrls_;
};

}  // namespace merovan::testing
