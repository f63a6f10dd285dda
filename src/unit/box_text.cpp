// A read-out box given the text of a reply.
#include "unit/box_text.h"

#include <QLineEdit>

namespace merovan::unit {

void showText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace merovan::unit
