// The HTTP server the Alpaca server answers through: the one place that knows the HTTP library, and the
// bounds every connection is held to, enforced on its raw bytes before the library parses them.
//
// Bounds (HttpBounds's defaults):
// - request line and headers at most 8 KiB (else 431), a body at most 16 KiB by its Content-Length
//   (else 413); a body without a Content-Length (chunked, any Transfer-Encoding) is refused (411), a
//   request line or header that cannot be read for certain too (400); each such connection is closed;
// - at most 8 connections at once: one more is answered 503 and closed;
// - a request not complete 10 s after the connection opened or after its own first byte closes its
//   connection, and so does a kept-alive connection left idle for 60 s after its last request.
#pragma once

#include <QHostAddress>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http_exchange.h"
#include "request_bounds.h"

namespace merovan::alpaca {

struct HttpBounds {
  RequestLimits request{};
  int connections = 8;
  std::chrono::milliseconds requestTime{10'000};
  std::chrono::milliseconds idleTime{60'000};
};

/// Answers every request that keeps the bounds, whatever its path and method.
using HttpHandler = std::function<HttpAnswer(const HttpRequest&)>;

class HttpServer {
 public:
  explicit HttpServer(HttpHandler handler, HttpBounds bounds = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Listens on `address` and `port` (0: a free port). nullopt on success, else why not, naming both.
  std::optional<std::string> listen(const QHostAddress& address, quint16 port);
  /// The port listened on; 0 before listen() succeeded.
  quint16 port() const;

 private:
  class Listener;
  class Parser;
  std::unique_ptr<Parser> parser_;
  Listener* listener_ = nullptr;  // owned by parser_
  HttpBounds bounds_;
};

}  // namespace merovan::alpaca
