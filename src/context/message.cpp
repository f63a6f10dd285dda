// Message boxes through the platform seam.
#include "context/message.h"

namespace merovan::context {

// The box's answer is dropped, as OK is the only button.
void tellUser(Program& program, const std::string& text, platform::BoxIcon icon) {
  program.platform.messageBoxes().show(text, messageTitle, icon, platform::BoxButtons::Ok);
}

// Any answer other than Ok counts as a refusal, so callers go on only after an explicit OK.
bool askUser(Program& program, const std::string& text, platform::BoxIcon icon) {
  return program.platform.messageBoxes().show(text, messageTitle, icon, platform::BoxButtons::OkCancel) ==
         platform::BoxAnswer::Ok;
}

}  // namespace merovan::context
