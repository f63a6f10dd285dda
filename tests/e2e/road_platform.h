// The platform of the end-to-end roads: the real Qt seams, but for message boxes that are recorded and
// answered OK at once, since a modal box would stop the road, and serial ports whose writes are recorded.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/focuser_unit.h"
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

/// A unit's real port, with every write the program asks of it kept in order, taken or not.
class RecordingSerialPort final : public platform::SerialPort {
 public:
  struct Write {
    std::string bytes;
    bool taken;
  };

  explicit RecordingSerialPort(platform::SerialPort& real) : real_(real) {}
  bool setPort(const platform::PortSelection& selection) override { return real_.setPort(selection); }
  bool open() override { return real_.open(); }
  void close() override { real_.close(); }
  bool isOpen() const override { return real_.isOpen(); }
  bool write(std::string_view bytes) override {
    const bool taken = real_.write(bytes);
    writes.push_back({std::string(bytes), taken});
    return taken;
  }
  void setReceiveHandler(std::function<void(char)> handler) override {
    real_.setReceiveHandler(std::move(handler));
  }
  void setLineLostHandler(std::function<void()> handler) override {
    real_.setLineLostHandler(std::move(handler));
  }

  std::vector<Write> writes;

 private:
  platform::SerialPort& real_;
};

class RoadPlatform final : public platform::Platform {
 public:
  platform::Clock& clock() override { return real_->clock(); }
  std::unique_ptr<platform::Timer> createTimer() override { return real_->createTimer(); }
  RecordingSerialPort& serialPort(int unit) override { return ports_.at(static_cast<std::size_t>(unit)); }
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
  std::array<RecordingSerialPort, core::unitCount> ports_{RecordingSerialPort(real_->serialPort(0)),
                                                          RecordingSerialPort(real_->serialPort(1)),
                                                          RecordingSerialPort(real_->serialPort(2))};
};

}  // namespace merovan::testing
