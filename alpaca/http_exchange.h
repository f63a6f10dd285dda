// An HTTP request and its answer as plain records, so that nothing outside the server adapter sees the
// HTTP library.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace merovan::alpaca {

struct HttpRequest {
  std::string method;       ///< "GET", "PUT", "POST", ... as sent
  std::string path;         ///< as sent, still percent-encoded, without the query
  std::string query;        ///< what follows '?', still encoded; empty when there is none
  std::string contentType;  ///< the Content-Type header's value
  std::string body;
  std::string host{};    ///< the Host header's value
  std::string origin{};  ///< the Origin header's value: where a browser's page sent the request from
};

struct HttpAnswer {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers{};  ///< further headers to send
};

}  // namespace merovan::alpaca
