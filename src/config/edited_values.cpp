// Marking a value as edited and not yet read back.
#include "config/edited_values.h"

#include "unit/colours.h"

namespace merovan::config {

void markEdited(QWidget* box) {
  unit::setTextColour(box, unit::black);
}

}  // namespace merovan::config
