// Fuzz target: the Alpaca request rules (the byte scanner's bounds, paths, form-encoded parameters,
// transaction numbers and media types) on arbitrary bytes, checked against properties that hold for
// every input.
//
// Input: two bytes of limits (head 16..271 bytes, body 0..63), three bytes of cut points, then the stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "alpaca_request.h"
#include "fuzz_input.h"
#include "request_bounds.h"

namespace {

using merovan::fuzz::FuzzInput;
namespace alpaca = merovan::alpaca;

void require(bool holds, std::string_view property, std::string_view text) {
  if (holds) return;
  std::cerr << "request rule broken: " << property << " for \"" << text << "\"" << std::endl;
  std::abort();
}

struct Scan {
  alpaca::Refusal refusal;
  std::size_t begun;
  std::size_t complete;
  bool inside;
  std::vector<alpaca::RequestLine> lines;
  bool operator==(const Scan&) const = default;
};

Scan scanned(alpaca::RequestLimits limits, const std::vector<std::string_view>& pieces) {
  alpaca::RequestScanner scanner(limits);
  alpaca::Refusal refusal = alpaca::Refusal::none;
  for (std::string_view piece : pieces) refusal = scanner.feed(piece);
  Scan scan{refusal, scanner.requestsBegun(), scanner.requestsComplete(), scanner.insideRequest(), {}};
  while (std::optional<alpaca::RequestLine> line = scanner.takeRequestLine()) scan.lines.push_back(*line);
  return scan;
}

// The scanner's verdict does not depend on where the network cut the stream; it never completes more than
// it began, and what it passes on is a token method and a printable target.
void checkScanner(alpaca::RequestLimits limits, std::string_view stream, std::vector<std::size_t> cuts) {
  const Scan whole = scanned(limits, {stream});
  std::ranges::sort(cuts);
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    cut = std::min(cut, stream.size());
    pieces.push_back(stream.substr(from, cut - from));
    from = cut;
  }
  pieces.push_back(stream.substr(from));
  require(scanned(limits, pieces) == whole, "the same verdict in every cut", stream);
  require(whole.complete <= whole.begun, "no more requests complete than begun", stream);
  require(whole.lines.size() == whole.complete, "one request line per complete request", stream);
  for (const alpaca::RequestLine& line : whole.lines) {
    require(!line.method.empty() && !line.target.empty(), "a method and a target", stream);
    require(std::ranges::all_of(line.target, [](char c) { return c > ' ' && c < '\x7f'; }),
            "a printable target", line.target);
    require(line.target.size() + line.method.size() + 11 <= limits.headBytes,
            "a request line within the head", stream);
  }
}

std::string formEncoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return encoded;
}

// Decoded parameters encoded again decode to the same pairs.
void checkParameters(std::string_view text) {
  const alpaca::Parameters parameters = alpaca::parseParameters(text, false);
  std::string again;
  for (const auto& [name, value] : parameters.pairs) {
    if (!again.empty()) again.push_back('&');
    again += formEncoded(name) + "=" + formEncoded(value);
  }
  require(alpaca::parseParameters(again, false).pairs == parameters.pairs,
          "encoding decoded pairs keeps them", text);
}

// A path is taken only in its one spelling: written back from what was read, it is the same text.
void checkPath(std::string_view path) {
  const alpaca::AlpacaPath parsed = alpaca::parseAlpacaPath(path);
  if (const auto* device = std::get_if<alpaca::DevicePath>(&parsed)) {
    require(
        "/api/v1/" + device->deviceType + "/" + std::to_string(device->number) + "/" + device->member == path,
        "a device path in its one spelling", path);
  } else if (const auto* management = std::get_if<alpaca::ManagementPath>(&parsed)) {
    const char* spelling = *management == alpaca::ManagementPath::apiVersions ? "/management/apiversions"
                           : *management == alpaca::ManagementPath::description
                               ? "/management/v1/description"
                               : "/management/v1/configureddevices";
    require(path == spelling, "a management path in its one spelling", path);
  } else if (std::holds_alternative<alpaca::SetupPath>(parsed)) {
    require(path == "/setup" || path.starts_with("/setup/"), "setup paths start with /setup", path);
  } else {
    require(!std::get<alpaca::UnknownPath>(parsed).reason.empty(), "a bad path has its reason", path);
  }
}

// A transaction number is 0 or the text's own decimal value.
void checkTransactionNumber(const std::string& text) {
  const std::uint32_t number = alpaca::transactionNumber(text);
  if (number == 0) return;
  const std::size_t digits = text.find_first_not_of('0');
  require(digits != std::string::npos && text.substr(digits) == std::to_string(number),
          "a transaction number is the text's value", text);
}

void checkMediaType(std::string_view text) {
  const std::string type = alpaca::mediaType(text);
  require(alpaca::mediaType(type) == type, "a media type read again stays", text);
  require(type.find_first_of(" \t;") == std::string::npos, "no spaces or parameters in a media type", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const alpaca::RequestLimits limits{16u + input.byte(), input.byte() % 64u};
  std::vector<std::size_t> cuts;
  for (int i = 0; i < 3; ++i) cuts.push_back(input.byte());
  const std::string stream = input.rest();
  checkScanner(limits, stream, cuts);
  const std::size_t question = stream.find('?');
  checkPath(stream.substr(0, question));
  checkParameters(question == std::string::npos ? stream : stream.substr(question + 1));
  checkTransactionNumber(stream);
  checkMediaType(stream);
  return 0;
}
