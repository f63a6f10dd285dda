// Message boxes through the platform seam.
#include "unit/message.h"

namespace merovan::unit {

void tellUser(Shared& shared, const std::string& text, platform::BoxIcon icon) {
  shared.platform.messageBoxes().show(text, messageTitle, icon, platform::BoxButtons::Ok);
}

// An answer other than Ok counts as false, so a caller goes ahead only on explicit consent. The
// call returns once show has an answer.
bool askUser(Shared& shared, const std::string& text, platform::BoxIcon icon) {
  return shared.platform.messageBoxes().show(text, messageTitle, icon, platform::BoxButtons::OkCancel) ==
         platform::BoxAnswer::Ok;
}

}  // namespace merovan::unit
