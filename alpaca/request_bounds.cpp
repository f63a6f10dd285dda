// Reading request heads and counting bodies on the raw byte stream of one connection.
#include "request_bounds.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "letter_case.h"

namespace merovan::alpaca {

namespace {

// Line ends count as blank here, unlike in trimmed, because feed skips them between requests.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The characters of a method or a header name (RFC 9110's token).
bool isTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, isTokenCharacter);
}

// Strips spaces and tabs but leaves a CR, so that readHead still finds and refuses a stray one at
// either end of a value.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The head's lines without their line ends, the empty last one left out.
std::vector<std::string_view> headLines(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    // The head must end with LF, which holds because takeHeadByte calls readHead on an LF. Without
    // one, end would be npos, end + 1 would wrap to 0 and the loop would not advance.
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    lines.push_back(line);
    head.remove_prefix(end + 1);
  }
  return lines;
}

// "METHOD TARGET HTTP/d.d", one space apart, the target printable ASCII.
std::optional<RequestLine> requestLine(std::string_view line) {
  // With no space at all, first + 1 wraps to 0 and the second search fails too; both are checked
  // before they are used. An extra space later in the line lands in version and fails its test,
  // and two spaces after the method leave the target empty.
  const std::size_t first = line.find(' ');
  const std::size_t second = line.find(' ', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  const bool printable =
      !target.empty() && std::ranges::all_of(target, [](char c) { return c > ' ' && c < '\x7f'; });
  if (!isToken(method) || !printable || version.size() != 8 || !version.starts_with("HTTP/") ||
      !isDigit(version[5]) || version[6] != '.' || !isDigit(version[7])) {
    return std::nullopt;
  }
  return RequestLine{std::string(method), std::string(target)};
}

// Digits only; nullopt for anything else. Values above `most` come back as most + 1.
std::optional<std::size_t> lengthValue(std::string_view text, std::size_t most) {
  if (text.empty() || !std::ranges::all_of(text, isDigit)) return std::nullopt;
  std::size_t value = 0;
  for (char digit : text) {
    value = value * 10 + static_cast<std::size_t>(digit - '0');
    // Stopping at the first value above the limit keeps a long row of digits from overflowing:
    // with most 16384, "99999999" runs 9, 99, 999, 9999, 99999 and returns 16385. This needs most
    // * 10 + 9 to fit in size_t.
    if (value > most) return most + 1;
  }
  return value;
}

}  // namespace

RequestScanner::RequestScanner(RequestLimits limits) : limits_(limits) {}

Refusal RequestScanner::feed(std::string_view bytes) {
  while (!bytes.empty() && refusal_ == Refusal::none) {
    switch (part_) {
      case Part::betweenRequests:
        // The first byte that is not blank stays in bytes and is read again as the head's first
        // byte. The request counts as begun here, before it is known whether its head can be read.
        if (!isBlank(bytes.front())) {
          part_ = Part::head;
          ++begun_;
          continue;
        }
        bytes.remove_prefix(1);
        break;
      case Part::head:
        takeHeadByte(bytes.front());
        bytes.remove_prefix(1);
        break;
      case Part::body: {
        // Bytes beyond the body belong to what follows: with 5 bytes left to the body and 8 given,
        // 5 are taken and the other 3 are read as the gap or the next request.
        const std::size_t taken = std::min(bodyLeft_, bytes.size());
        bodyLeft_ -= taken;
        bytes.remove_prefix(taken);
        if (bodyLeft_ == 0) completeRequest();
        break;
      }
    }
  }
  return refusal_;
}

void RequestScanner::takeHeadByte(char byte) {
  head_.push_back(byte);
  // The head ends with an empty line; a bare LF ends a line as well as CR LF does.
  if (byte == '\n' && (head_.ends_with("\n\n") || head_.ends_with("\n\r\n"))) {
    // readHead also sets part_ for the next byte. head_ is cleared after it, not before, because
    // the lines it works on are views into head_.
    refusal_ = readHead();
    head_.clear();
    return;
  }
  // Tested after the head's end, so a head of exactly headBytes is accepted if its last byte
  // completes the empty line.
  if (head_.size() >= limits_.headBytes) refusal_ = Refusal::headTooLarge;
}

Refusal RequestScanner::readHead() {
  const std::vector<std::string_view> lines = headLines(head_);
  std::optional<RequestLine> line = lines.empty() ? std::nullopt : requestLine(lines.front());
  if (!line) return Refusal::malformed;
  std::optional<std::size_t> length;
  for (auto header = lines.begin() + 1; header != lines.end(); ++header) {
    const std::size_t colon = header->find(':');
    // This also refuses a space before the colon and a folded line that starts with a blank, since
    // neither leaves a token as the name.
    if (colon == std::string_view::npos || !isToken(header->substr(0, colon))) return Refusal::malformed;
    const std::string_view name = header->substr(0, colon);
    const std::string_view value = trimmed(header->substr(colon + 1));
    // The length 2 is stated because the NUL would otherwise end the literal. headLines has
    // already removed the CR of the line end, so a CR found here is an extra one.
    if (value.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return Refusal::malformed;
    if (sameIgnoringCase(name, "transfer-encoding")) return Refusal::bodyChunked;
    if (!sameIgnoringCase(name, "content-length")) continue;
    const std::optional<std::size_t> stated = lengthValue(value, limits_.bodyBytes);
    // Two lengths that differ leave the body's end in doubt.
    if (!stated || (length && *length != *stated)) return Refusal::malformed;
    length = stated;
  }
  // Checked after the loop, so a later malformed header or a Transfer-Encoding decides the refusal
  // first. Two different lengths above the limit both read as bodyBytes + 1, so they pass as equal
  // and are refused here as too large.
  if (length && *length > limits_.bodyBytes) return Refusal::bodyTooLarge;
  bodyLeft_ = length.value_or(0);
  currentLine_ = std::move(*line);
  // A request without a body is completed at once: the body case of feed runs when a byte is
  // waiting, and none may follow.
  if (bodyLeft_ > 0) {
    part_ = Part::body;
  } else {
    completeRequest();
  }
  return Refusal::none;
}

// Called from readHead or from the body case of feed, in both cases after readHead has filled
// currentLine_. The line is queued here rather than at the head, so takeRequestLine does not hand
// out a request whose body is still arriving.
void RequestScanner::completeRequest() {
  part_ = Part::betweenRequests;
  ++complete_;
  completeLines_.push_back(std::move(currentLine_));
}

std::optional<RequestLine> RequestScanner::takeRequestLine() {
  if (completeLines_.empty()) return std::nullopt;
  RequestLine line = std::move(completeLines_.front());
  completeLines_.pop_front();
  return line;
}

}  // namespace merovan::alpaca
