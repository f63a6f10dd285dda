// The one text of the status bar.
#include "unit/status_text.h"

#include <QLabel>
#include <QString>

namespace merovan::unit {

void setStatusText(Shared& shared, const QString& text) {
  shared.statusText->setText(text);
}

}  // namespace merovan::unit
