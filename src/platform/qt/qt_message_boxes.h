// Modal message boxes on QMessageBox.
#pragma once

#include <memory>

#include "platform/message_boxes.h"
#include "platform/qt/handler_gate.h"

namespace merovan::platform::qt {

/// Shows a QMessageBox with the warning sign over the active window. The box holds the handler gate:
/// its event loop handles the user's answer, while timer ticks and received bytes wait until it closes.
class QtMessageBoxes final : public MessageBoxes {
 public:
  explicit QtMessageBoxes(std::shared_ptr<HandlerGate> gate);

  BoxAnswer show(const std::string& text, const std::string& title, BoxIcon icon,
                 BoxButtons buttons) override;

 private:
  std::shared_ptr<HandlerGate> gate_;
};

}  // namespace merovan::platform::qt
