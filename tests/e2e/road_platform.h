// The platform of the end-to-end roads: the real Qt seams, but for message boxes that are recorded and
// answered OK at once, since a modal box would stop the road.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_platform.h"

namespace merovan::testing {

class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::BoxAnswer show(const std::string& text, const std::string&, platform::BoxIcon,
                           platform::BoxButtons) override {
    shown.push_back(text);
    return platform::BoxAnswer::Ok;
  }
  std::vector<std::string> shown;
};

class RoadPlatform final : public platform::Platform {
 public:
  platform::Clock& clock() override { return real_->clock(); }
  std::unique_ptr<platform::Timer> createTimer() override { return real_->createTimer(); }
  platform::SerialPort& serialPort(int unit) override { return real_->serialPort(unit); }
  platform::MessageBoxes& messageBoxes() override { return boxes; }
  platform::DeviceInventory& deviceInventory() override { return real_->deviceInventory(); }
  platform::UrlOpener& urlOpener() override { return real_->urlOpener(); }
  platform::ProgramFiles& programFiles() override { return real_->programFiles(); }
  platform::ExportFiles& exportFiles() override { return real_->exportFiles(); }
  char systemDecimalSeparator() const override { return '.'; }
  bool traceRequested() const override { return false; }

  RecordingBoxes boxes;

 private:
  std::unique_ptr<platform::Platform> real_ = platform::qt::makeQtPlatform();
};

}  // namespace merovan::testing
