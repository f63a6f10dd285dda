// Which answer each HTTP request gets: Alpaca device calls routed by device number, the management API,
// the setup pages, and a plain-text 400 for what the server cannot understand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "alpaca_request.h"
#include "http_exchange.h"
#include "management.h"

namespace merovan::alpaca {

/// Answers every request under /setup; nullopt where it has no page there (404).
using SetupHandler = std::function<std::optional<HttpAnswer>(const HttpRequest&)>;

class Router {
 public:
  Router(std::vector<ConfiguredDevice> devices, ServerDescription description, SetupHandler setup);

  HttpAnswer answer(const HttpRequest& request);

 private:
  HttpAnswer deviceAnswer(const HttpRequest& request, const DevicePath& path);
  HttpAnswer managementAnswer(const HttpRequest& request, ManagementPath path);
  HttpAnswer setupAnswer(const HttpRequest& request) const;
  /// The next ServerTransactionID: 1, 2, ... for the whole server, never 0.
  std::uint32_t nextServerTransaction();

  std::vector<ConfiguredDevice> devices_;
  ServerDescription description_;
  SetupHandler setup_;
  std::uint32_t lastServerTransaction_ = 0;
};

}  // namespace merovan::alpaca
