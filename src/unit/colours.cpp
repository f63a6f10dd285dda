// Text and background colours through the widget palette, so that every widget kind follows them.
#include "unit/colours.h"

#include <QPalette>
#include <QWidget>

namespace merovan::unit {

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

void setDisabledTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, colour);
  }
  widget->setPalette(palette);
}

QColor textColour(const QWidget* widget) {
  return widget->palette().color(QPalette::Active, QPalette::Text);
}

void setBackColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
    palette.setColor(group, QPalette::Button, colour);
    palette.setColor(group, QPalette::Window, colour);
  }
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QColor backColour(const QWidget* widget) {
  return widget->palette().color(QPalette::Active, QPalette::Button);
}

}  // namespace merovan::unit
