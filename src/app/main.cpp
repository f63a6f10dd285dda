// The window program: the Qt platform, the main window, the event loop.
#include <QApplication>
#include <QEvent>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/window_style.h"
#include "build_settings.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> exitCode = merovan::app::answerCommandLine(argc, argv)) return *exitCode;
  QApplication application(argc, argv);
  // Docks and Wayland compositors match the window to its desktop entry and icon by this name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(merovan::build::desktopEntryName));
  merovan::app::useWindowStyle();
  const std::unique_ptr<merovan::platform::Platform> platform = merovan::platform::qt::makeQtPlatform();
  merovan::app::Driver driver(*platform);
  driver.show();
  // What Qt deletes later while showing the window would wait for the end of the event loop; until then
  // each blocking wait, which sends only the posted layout and repaint requests, would find it left over
  // and wake the event loop for it, twice a wait.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return QApplication::exec();
}
