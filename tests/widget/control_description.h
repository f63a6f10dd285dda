// What a test sees of a panel control: its kind, text and the colours it is painted with.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <ostream>
#include <string>

namespace merovan::testing {

/// "button", "toggle button", "text box", "read-only text box", "frame", "label", "picture",
/// "vertical scroll bar", "slider", "list", "list with edit field", "progress bar", or the class name.
std::string kindOf(const QWidget* widget);

/// The caption or text the control shows: a button's or label's text, a box's text, a frame's title,
/// a list's edit text; empty for the rest.
QString textOf(const QWidget* widget);

/// The background and text colours the style paints the control with in that state: Active while the
/// window is the active one, Inactive while another window is, Disabled while the control is disabled.
QColor paintedBackground(const QWidget* widget, QPalette::ColorGroup group = QPalette::Active);
QColor paintedText(const QWidget* widget, QPalette::ColorGroup group = QPalette::Active);

}  // namespace merovan::testing

/// Failure messages name a colour as #rrggbb; found by argument lookup, so it lives with QColor.
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << (colour.isValid() ? colour.name().toStdString() : std::string("no colour"));
}
