// The save dialog on QFileDialog, and the write with a standard file stream.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/export_files.h"
#include "platform/qt/handler_gate.h"

namespace merovan::platform::qt {

/// The dialog holds the handler gate, as a message box does: timer ticks and received bytes wait
/// until it closes.
class QtExportFiles final : public ExportFiles {
 public:
  explicit QtExportFiles(std::shared_ptr<HandlerGate> gate) : gate_(std::move(gate)) {}

  std::optional<std::filesystem::path> askSavePath(const std::string& title, const std::string& suggestedName,
                                                   const std::string& filter) override;
  bool writeFile(const std::filesystem::path& path, std::string_view bytes) override;

 private:
  std::shared_ptr<HandlerGate> gate_;
};

}  // namespace merovan::platform::qt
