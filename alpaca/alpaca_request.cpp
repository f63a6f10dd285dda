// Alpaca paths, form-encoded parameters and transaction numbers read from their raw text.
#include "alpaca_request.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "letter_case.h"

namespace merovan::alpaca {

namespace {

// Turns the raw text of a request into typed values and keeps no state between calls. A path is
// split at its slashes, its first element picks the device, management or setup branch, and the
// result is that branch's alternative of AlpacaPath or an UnknownPath with a reason. Parameters
// are cut into pairs first and decoded after. The split elements are views into the caller's path,
// so a DevicePath copies what it keeps. Splitting needs the leading '/', which parseAlpacaPath
// checks first; even "/" then yields one element, an empty one, so front() has something to read.
std::vector<std::string_view> pathElements(std::string_view path) {
  std::vector<std::string_view> elements;
  // The path starts with '/', so the first element begins after it.
  path.remove_prefix(1);
  while (true) {
    const std::size_t slash = path.find('/');
    elements.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return elements;
    path.remove_prefix(slash + 1);
  }
}

bool isLowerCaseWord(std::string_view text) {
  // The empty text needs its own test, since all_of holds for an empty range.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= 'a' && c <= 'z'; });
}

std::optional<int> deviceNumber(std::string_view text) {
  // "0" passes but "007" does not, so a device has one spelling.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  // from_chars would take a '-', so the digits are checked first; 2147483648 passes here and is
  // refused below as too large for an int.
  if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

AlpacaPath devicePath(const std::vector<std::string_view>& elements) {
  // /api/v1/focuser/0/position gives five elements, "api" included; a trailing slash adds an empty
  // sixth and is refused.
  if (elements.size() != 5)
    return UnknownPath{"an Alpaca device path is /api/v1/{device type}/{number}/{member}"};
  if (elements[1] != "v1") return UnknownPath{"this server speaks Alpaca API version 1 only"};
  if (!isLowerCaseWord(elements[2])) return UnknownPath{"a device type is written in lower case letters"};
  const std::optional<int> number = deviceNumber(elements[3]);
  if (!number) return UnknownPath{"a device number is a whole number of plain digits"};
  if (!isLowerCaseWord(elements[4])) return UnknownPath{"a member name is written in lower case letters"};
  return DevicePath{std::string(elements[2]), *number, std::string(elements[4])};
}

AlpacaPath managementPath(std::string_view path) {
  if (path == "/management/apiversions") return ManagementPath::apiVersions;
  if (path == "/management/v1/description") return ManagementPath::description;
  if (path == "/management/v1/configureddevices") return ManagementPath::configuredDevices;
  return UnknownPath{
      "the management paths are /management/apiversions and "
      "/management/v1/{description, configureddevices}"};
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string formDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      // %2B gives 2 * 16 + 11 = 43, the byte of '+'; it is not read again, so it does not become a
      // space.
      decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

}  // namespace

AlpacaPath parseAlpacaPath(std::string_view path) {
  if (!path.starts_with('/')) return UnknownPath{"a path starts with /"};
  const std::vector<std::string_view> elements = pathElements(path);
  if (elements.front() == "api") return devicePath(elements);
  if (elements.front() == "management") return managementPath(path);
  if (elements.front() == "setup") return SetupPath{};
  return UnknownPath{"this server answers /api/v1/..., /management/... and /setup"};
}

Parameters parseParameters(std::string_view encoded, bool namesIgnoreCase) {
  Parameters parameters{{}, namesIgnoreCase};
  while (!encoded.empty()) {
    const std::size_t ampersand = encoded.find('&');
    // The pair is cut out before decoding, so an encoded %26 or %3D stays inside its name or
    // value.
    const std::string_view pair = encoded.substr(0, ampersand);
    encoded.remove_prefix(ampersand == std::string_view::npos ? encoded.size() : ampersand + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    // Without an '=' the value is empty; npos + 1 would wrap to 0 and repeat the name as the
    // value.
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    parameters.pairs.emplace_back(formDecoded(name), formDecoded(value));
  }
  return parameters;
}

std::uint32_t transactionNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  // from_chars takes no sign, space or prefix for an unsigned number, and says when it is out of range.
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  // 12.5 stops at the '.', short of the end, and 4294967296 sets the error; both give 0.
  if (error != std::errc() || end != text->data() + text->size()) return 0;
  return number;
}

std::string mediaType(std::string_view contentType) {
  // Without a ';' find returns npos and substr takes the whole text.
  std::string type(contentType.substr(0, contentType.find(';')));
  std::erase_if(type, [](char c) { return c == ' ' || c == '\t'; });
  std::ranges::transform(type, type.begin(), lowerCaseLetter);
  return type;
}

}  // namespace merovan::alpaca
