// The look and keys of the program's windows: Fusion, with the menu bar reached from the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace merovan::app {

namespace {

constexpr QLatin1String windowStyleName("MerovanWindowStyle");

class WindowStyle final : public QProxyStyle {
 public:
  WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QString(windowStyleName));
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  // Fusion marks a menu bar item only while its menu is open; one chosen by the arrow keys is marked too,
  // so that the keyboard's place shows.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
      QStyleOptionMenuItem marked(*item);
      marked.state |= State_Sunken;
      QProxyStyle::drawControl(element, &marked, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void useWindowStyle() {
  if (QApplication::style()->objectName() != windowStyleName) QApplication::setStyle(new WindowStyle);
}

}  // namespace merovan::app
