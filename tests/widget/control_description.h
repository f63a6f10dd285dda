// What a test sees of a panel control: its kind, text and the colours it is painted with.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

namespace merovan::testing {

/// "button", "toggle button", "text box", "read-only text box", "frame", "label", "picture",
/// "vertical scroll bar", "slider", "list", "list with edit field", "progress bar", or the class name.
std::string kindOf(const QWidget* widget);

/// The caption or text the control shows: a button's or label's text, a box's text, a frame's title,
/// a list's edit text; empty for the rest.
QString textOf(const QWidget* widget);

/// The background and text colours the style paints the control with while it is enabled.
QColor paintedBackground(const QWidget* widget);
QColor paintedText(const QWidget* widget);

}  // namespace merovan::testing
