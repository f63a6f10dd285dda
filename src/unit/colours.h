// The panel's colours, and the text colour that tells values read from the controller from edits.
#pragma once

#include <QColor>

class QWidget;

namespace merovan::unit {

inline const QColor darkRed{128, 0, 0};
inline const QColor red{192, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor black{0, 0, 0};
/// Text of a disabled control, dim on the red backgrounds so that it reads as unavailable.
inline const QColor dimmedText{205, 120, 120};

/// Sets the colour of the widget's text (a box's, a list's, a button's or a label's).
void setTextColour(QWidget* widget, const QColor& colour);
QColor textColour(const QWidget* widget);
/// Sets the colour of the widget's text while it is disabled.
void setDisabledTextColour(QWidget* widget, const QColor& colour);

/// Sets the widget's background colour.
void setBackColour(QWidget* widget, const QColor& colour);
QColor backColour(const QWidget* widget);

}  // namespace merovan::unit
