// The window program: the Qt platform, the main window, the event loop.
#include <QApplication>
#include <QStyleFactory>

#include "app/command_line.h"
#include "app/driver.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> exitCode = merovan::app::answerCommandLine(argc, argv)) return *exitCode;
  QApplication application(argc, argv);
  // Fusion draws buttons and boxes in the panel colours on every desktop.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const std::unique_ptr<merovan::platform::Platform> platform = merovan::platform::qt::makeQtPlatform();
  merovan::app::Driver driver(*platform);
  driver.show();
  return QApplication::exec();
}
