// The bounds of an HTTP request read from its raw bytes as they arrive, before any HTTP library parses
// them: how long its head and body may be, and where each request on a connection ends.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace merovan::alpaca {

struct RequestLimits {
  std::size_t headBytes = 8 * 1024;   ///< request line, headers and the empty line after them
  std::size_t bodyBytes = 16 * 1024;  ///< the Content-Length of a body
};

/// Why a connection's bytes are refused; once refused, a connection stays refused.
enum class Refusal {
  none,
  headTooLarge,  ///< no end of the head within RequestLimits::headBytes
  bodyTooLarge,  ///< a Content-Length above RequestLimits::bodyBytes
  bodyChunked,   ///< a Transfer-Encoding: only bodies of a stated length are taken
  malformed,     ///< a request line or header that cannot be read for certain
};

/// A request's first line as sent: its method and its target (path and query, still percent-encoded).
struct RequestLine {
  std::string method;
  std::string target;
  bool operator==(const RequestLine&) const = default;
};

/// Reads one connection's byte stream piece by piece, in any cut. Whitespace between requests is
/// skipped, as HTTP servers do after a body.
class RequestScanner {
 public:
  explicit RequestScanner(RequestLimits limits = {});

  /// Reads the next bytes of the stream and says whether the connection is refused.
  Refusal feed(std::string_view bytes);

  /// A request has begun and is not complete yet.
  bool insideRequest() const { return part_ != Part::betweenRequests; }
  std::size_t requestsBegun() const { return begun_; }
  std::size_t requestsComplete() const { return complete_; }

  /// The first line of the oldest complete request not taken yet, in the order they came.
  std::optional<RequestLine> takeRequestLine();

 private:
  enum class Part { betweenRequests, head, body };

  void takeHeadByte(char byte);
  Refusal readHead();
  void completeRequest();

  RequestLimits limits_;
  Part part_ = Part::betweenRequests;
  Refusal refusal_ = Refusal::none;
  std::string head_;
  std::deque<RequestLine> completeLines_;
  RequestLine currentLine_;
  std::size_t bodyLeft_ = 0;
  std::size_t begun_ = 0;
  std::size_t complete_ = 0;
};

}  // namespace merovan::alpaca
