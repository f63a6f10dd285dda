// The setup pages for a person: the server's page with its devices, and each device's port form.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http_exchange.h"
#include "port_choices.h"
#include "server_config.h"

namespace merovan::alpaca {

/// What the pages need of a device the server runs.
class ConfigurableDevice {
 public:
  virtual ~ConfigurableDevice() = default;
  virtual std::string name() const = 0;
  virtual const std::string& portPath() const = 0;
  /// The port of the next connect; false, and nothing changed, while the device is connected.
  virtual bool setPortPath(std::string path) = 0;
  virtual bool isConnected() const = 0;
};

struct SetupServices {
  /// By device number; nullptr for a number this run does not serve.
  std::array<ConfigurableDevice*, deviceCount> devices{};
  ServerConfig* config = nullptr;
  std::string configFileName;  ///< as the pages name it when it cannot be written
  std::function<bool(const ServerConfig&)> saveConfig;
  std::function<std::vector<PortChoice>()> portChoices;
};

/// Answers GET /setup, and GET and POST /setup/v1/focuser/N/setup. A POST takes the form's "port" only
/// when it is "none", one of the port choices at that moment or the device's present port: a path typed
/// into the request is refused. Every text from outside the program (port names, descriptions, device
/// names) is HTML-escaped.
class SetupPages {
 public:
  explicit SetupPages(SetupServices services);

  /// std::nullopt for a path under /setup that names no page, for the router to refuse.
  std::optional<HttpAnswer> answer(const HttpRequest& request);

 private:
  struct Notice {
    int status;
    std::string text;
  };

  HttpAnswer serverPage() const;
  HttpAnswer devicePage(int number, const std::optional<Notice>& notice) const;
  HttpAnswer saveChoice(int number, const HttpRequest& request);
  Notice takeChoice(int number, const std::string& portPath);
  bool isOffered(int number, const std::string& portPath) const;
  std::string portOf(int number) const;

  SetupServices services_;
};

}  // namespace merovan::alpaca
