// Draws the program's emblem as the PNG files of the desktop icon, one per size, at build time.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>
#include <QTextStream>

#include "app/pictures.h"

// draw_icons OUTPUT_FOLDER ICON_NAME SIZE...: writes OUTPUT_FOLDER/SIZExSIZE/apps/ICON_NAME.png for each
// size, the layout of the hicolor theme, so that the installed icon is the window's own.
int main(int argc, char* argv[]) {
  // Pictures need a GUI application but never a display: the tool runs on build machines without one.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QTextStream errors(stderr);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() < 4) {
    errors << "usage: draw_icons OUTPUT_FOLDER ICON_NAME SIZE...\n";
    return 2;
  }
  const QDir output(arguments.at(1));
  const QString iconName = arguments.at(2);
  for (const QString& sizeText : arguments.mid(3)) {
    bool isNumber = false;
    const int side = sizeText.toInt(&isNumber);
    if (!isNumber || side <= 0) {
      errors << "not a size: " << sizeText << '\n';
      return 2;
    }
    const QString folder = QStringLiteral("%1x%1/apps").arg(side);
    const QString file = output.filePath(folder + QLatin1Char('/') + iconName + QStringLiteral(".png"));
    if (!output.mkpath(folder) || !merovan::app::emblemPicture(side).save(file, "PNG")) {
      errors << "cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
