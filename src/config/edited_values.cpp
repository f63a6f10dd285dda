// Marking a value as edited and not yet read back.
#include "config/edited_values.h"

#include "context/colours.h"

namespace merovan::config {

void markEdited(QWidget* box) {
  context::setTextColour(box, context::black);
}

}  // namespace merovan::config
