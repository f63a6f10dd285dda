// Web addresses handed to the desktop's browser through QDesktopServices.
#include "platform/qt/qt_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace merovan::platform::qt {

UrlOpenOutcome QtUrlOpener::open(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid() || address.isRelative()) return UrlOpenOutcome::Failed;
  return QDesktopServices::openUrl(address) ? UrlOpenOutcome::Opened : UrlOpenOutcome::NoBrowser;
}

}  // namespace merovan::platform::qt
