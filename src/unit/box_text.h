// A read-out box given the text of a reply.
#pragma once

class QLineEdit;
class QString;

namespace merovan::unit {

/// Sets the box's text where it differs. A poll brings the same value again and again; setting it anew
/// would drop what the user selected in the box, move its caret and draw it again for nothing.
void showText(QLineEdit* box, const QString& text);

}  // namespace merovan::unit
