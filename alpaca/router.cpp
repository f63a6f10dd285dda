// Routing a request by its path to a device, the management values or the setup pages.
#include "router.h"

#include <algorithm>
#include <string>
#include <utility>

#include "alpaca_request.h"
#include "answer_json.h"

namespace merovan::alpaca {

namespace {

constexpr int badRequest = 400;
constexpr int notFound = 404;

HttpAnswer badPath(const HttpRequest& request, const std::string& reason) {
  return textAnswer(badRequest, "Bad path " + request.path + ": " + reason + ".");
}

HttpAnswer wrongMethod(const HttpRequest& request, const std::string& allowed) {
  return textAnswer(badRequest, request.path + " takes " + allowed + ", not " + request.method + ".");
}

// A GET's parameters come in its query, named without regard to case; a PUT's in its form body,
// named exactly. A PUT body in another form is refused rather than guessed at; an empty one is no
// parameters whatever its type says.
std::optional<Parameters> callParameters(const HttpRequest& request, Verb verb) {
  if (verb == Verb::Get) return parseParameters(request.query, true);
  if (request.body.empty()) return Parameters{{}, false};
  if (mediaType(request.contentType) != "application/x-www-form-urlencoded") return std::nullopt;
  return parseParameters(request.body, false);
}

}  // namespace

Router::Router(std::vector<ConfiguredDevice> devices, ServerDescription description, SetupHandler setup)
    : devices_(std::move(devices)), description_(std::move(description)), setup_(std::move(setup)) {}

// The path alone picks the branch; whether the request's method fits is judged inside each branch.
HttpAnswer Router::answer(const HttpRequest& request) {
  const AlpacaPath path = parseAlpacaPath(request.path);
  if (const auto* device = std::get_if<DevicePath>(&path)) return deviceAnswer(request, *device);
  if (const auto* management = std::get_if<ManagementPath>(&path))
    return managementAnswer(request, *management);
  if (std::holds_alternative<SetupPath>(path)) return setupAnswer(request);
  // UnknownPath is what remains after the three tests above. A further kind added to AlpacaPath
  // needs its own test before this line, or std::get throws std::bad_variant_access.
  return badPath(request, std::get<UnknownPath>(path).reason);
}

// The checks go from device type to number, method and parameters, and each failure returns before
// the device is called.
HttpAnswer Router::deviceAnswer(const HttpRequest& request, const DevicePath& path) {
  if (path.deviceType != "focuser") return badPath(request, "this server serves focusers only");
  // If two devices share a number, the first in devices_ answers, so numbers have to be unique for
  // each to be reached.
  const auto configured = std::ranges::find(devices_, path.number, &ConfiguredDevice::number);
  if (configured == devices_.end()) {
    return badPath(request, "no focuser is configured as device number " + std::to_string(path.number));
  }
  if (request.method != "GET" && request.method != "PUT") return wrongMethod(request, "GET or PUT");
  // Other methods have been turned away above, so what is not GET is PUT.
  const Verb verb = request.method == "GET" ? Verb::Get : Verb::Put;
  std::optional<Parameters> parameters = callParameters(request, verb);
  if (!parameters) {
    return textAnswer(badRequest,
                      "The parameters of a PUT come as application/x-www-form-urlencoded, not as \"" +
                          request.contentType + "\".");
  }
  // Read before the call below, which moves the parameters into the DeviceCall.
  const std::uint32_t client = transactionNumber(parameters->find("ClientTransactionID"));
  // The pointer is used without a test: each configured device must have one, and it must outlive
  // the router.
  const DeviceOutcome outcome =
      configured->device->call(DeviceCall{path.member, verb, std::move(*parameters)});
  if (const auto* refusal = std::get_if<BadRequest>(&outcome)) return textAnswer(badRequest, refusal->text);
  // A server number is taken for JSON answers, not for refusals: if a call is refused after answer
  // 7, the next JSON answer is still 8. Device and management answers share the one count.
  return jsonAnswer(std::get<DeviceAnswer>(outcome), {client, nextServerTransaction()});
}

// The query is parsed for the client's transaction number alone; other parameters have no effect
// on the value.
HttpAnswer Router::managementAnswer(const HttpRequest& request, ManagementPath path) {
  if (request.method != "GET") return wrongMethod(request, "GET");
  const Parameters parameters = parseParameters(request.query, true);
  const std::uint32_t client = transactionNumber(parameters.find("ClientTransactionID"));
  DeviceAnswer answer;
  // There is no default case, so a compiler that warns about switches can point out a
  // ManagementPath without a case. Such a path would be answered with answer.value as first made.
  switch (path) {
    case ManagementPath::apiVersions:
      answer.value = apiVersionsValue();
      break;
    case ManagementPath::description:
      answer.value = descriptionValue(description_);
      break;
    case ManagementPath::configuredDevices:
      answer.value = configuredDevicesValue(devices_);
      break;
  }
  return jsonAnswer(answer, {client, nextServerTransaction()});
}

// The request goes to the handler whatever its method, so the handler has to tell a GET from a
// POST itself.
HttpAnswer Router::setupAnswer(const HttpRequest& request) const {
  // An empty std::function throws when called, so a router made without a setup handler answers
  // 404 here instead.
  if (setup_) {
    if (std::optional<HttpAnswer> page = setup_(request)) return std::move(*page);
  }
  return textAnswer(notFound, "There is no page " + request.path + ".");
}

std::uint32_t Router::nextServerTransaction() {
  // After 4294967295 answers the count starts again at 1: 0 is not a server transaction number.
  if (++lastServerTransaction_ == 0) lastServerTransaction_ = 1;
  return lastServerTransaction_;
}

}  // namespace merovan::alpaca
