// Value boxes turn black when edited on the host, until the controller's value is read back white.
#pragma once

class QWidget;

namespace merovan::config {

void markEdited(QWidget* box);

}  // namespace merovan::config
