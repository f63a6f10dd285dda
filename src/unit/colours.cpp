// Text and background colours through the widget palette, so that every widget kind follows them.
#include "unit/colours.h"

#include <QPalette>
#include <QWidget>
#include <array>

namespace merovan::unit {

namespace {

constexpr std::array<QPalette::ColorRole, 3> textRoles{QPalette::Text, QPalette::WindowText,
                                                       QPalette::ButtonText};

// Every poll reply paints its box white again; a palette set anew each time costs more than the rest of
// the reply's handling, so a widget of its own palette already in that colour is left alone.
bool hasTextColour(const QWidget* widget, const QColor& colour) {
  if (!widget->testAttribute(Qt::WA_SetPalette)) return false;
  const QPalette& palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : textRoles) {
      if (palette.color(group, role) != colour) return false;
    }
  }
  return true;
}

}  // namespace

void setTextColour(QWidget* widget, const QColor& colour) {
  if (hasTextColour(widget, colour)) return;
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : textRoles) palette.setColor(group, role, colour);
  }
  widget->setPalette(palette);
}

void setDisabledTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : textRoles) palette.setColor(QPalette::Disabled, role, colour);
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
