// The setup pages for a person: the server's page with its devices, and each device's port form.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_pages.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "alpaca_request.h"

namespace merovan::alpaca {

namespace {

// Answers the setup requests with HTML built in memory. answer() matches the path and then the
// method; a GET goes straight to a page builder, while a POST passes the checks of saveChoice()
// and then takeChoice(), which changes the device, the configuration and the file in that order.
// Whatever a POST comes to, the same device page is drawn again with a notice, and that notice's
// status becomes the status of the answer. The running devices and the configuration are shared
// with the rest of the server through pointers in the services.
constexpr std::string_view serverPagePath = "/setup";
constexpr std::string_view devicePagePrefix = "/setup/v1/focuser/";
constexpr std::string_view devicePageSuffix = "/setup";
// The form's word for an empty port path: portText() turns the empty path into it for display, and
// takeChoice() turns it back before anything is stored.
constexpr std::string_view noPort = "none";
constexpr std::string_view formType = "application/x-www-form-urlencoded";

constexpr int statusOk = 200;
constexpr int statusBadRequest = 400;
constexpr int statusForbidden = 403;
constexpr int statusMethodNotAllowed = 405;
constexpr int statusConflict = 409;
constexpr int statusNotSaved = 500;

// Works through the text once, so the '&' of an entity it has just written is not escaped again:
// a<b becomes a&lt;b. Both kinds of quote are replaced too, which lets the result stand inside an
// attribute value as well as between tags. Bytes of multi-byte characters pass through unchanged.
std::string escaped(std::string_view text) {
  std::string html;
  for (const char character : text) {
    switch (character) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += character;
    }
  }
  return html;
}

// Escapes the title but puts the body in as it stands, so a caller must escape any outside text
// before building it into the body.
HttpAnswer page(int status, std::string_view title, const std::string& body) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  // A page shows the ports and states of its moment; a browser's copy would show an old one.
  answer.headers = {{"Cache-Control", "no-store"}};
  answer.body = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>" +
                escaped(title) + "</title></head>\n<body>\n<h1>" + escaped(title) + "</h1>\n" + body +
                "</body>\n</html>\n";
  return answer;
}

// The inverse of devicePart(): number 2 gives /setup/v1/focuser/2/setup, from which devicePart()
// takes "2" again. The links and the form's action come from here, so both must keep using the
// same prefix and suffix.
std::string devicePagePath(int number) {
  return std::string(devicePagePrefix) + std::to_string(number) + std::string(devicePageSuffix);
}

std::string portText(const std::string& portPath) {
  return portPath.empty() ? std::string(noPort) : portPath;
}

// The text between the prefix and the suffix of a device page's path; nullopt for another path.
std::optional<std::string_view> devicePart(std::string_view path) {
  // The prefix goes before the suffix is looked for, so the two cannot share characters:
  // /setup/v1/focuser/setup leaves "setup", which lacks the suffix's slash and names no page.
  if (!path.starts_with(devicePagePrefix)) return std::nullopt;
  path.remove_prefix(devicePagePrefix.size());
  if (!path.ends_with(devicePageSuffix)) return std::nullopt;
  path.remove_suffix(devicePageSuffix.size());
  // A device part is a single path segment. An empty one passes here and is turned down as a
  // device number by answer().
  if (path.find('/') != std::string_view::npos) return std::nullopt;
  return path;
}

}  // namespace

// The services hold plain pointers to the devices and the configuration, so both must outlive this
// object.
SetupPages::SetupPages(SetupServices services) : services_(std::move(services)) {}

// Tells two kinds of wrong path apart: one without the shape of a device page gives nullopt, while
// one with that shape but an unserved number gets a page saying so. The number is checked before
// the method, so the methods below it can index the device arrays without a check of their own.
std::optional<HttpAnswer> SetupPages::answer(const HttpRequest& request) {
  if (request.path == serverPagePath) {
    if (request.method != "GET")
      return page(statusMethodNotAllowed, "Not a request for this page",
                  "<p>This page is only read (GET).</p>\n");
    return serverPage();
  }
  const std::optional<std::string_view> part = devicePart(request.path);
  if (!part) return std::nullopt;
  const std::optional<int> number = servedDeviceNumber(*part);
  if (!number)
    return page(statusBadRequest, "No such device",
                "<p>There is no focuser number " + escaped(*part) +
                    ": this server has the device numbers 0 to 2.</p>\n<p><a href=\"/setup\">The server's "
                    "page</a></p>\n");
  if (request.method == "GET") return devicePage(*number, std::nullopt);
  if (request.method == "POST") return saveChoice(*number, request);
  return page(statusMethodNotAllowed, "Not a request for this page",
              "<p>This page is read (GET) and its form sent (POST).</p>\n");
}

// A running device is asked first, since it holds the port it will really use; the configuration
// speaks only for numbers this run does not serve. Empty when neither knows a port.
std::string SetupPages::portOf(int number) const {
  if (const ConfigurableDevice* device = services_.devices[number]) return device->portPath();
  const std::optional<DeviceSettings>& settings = services_.config->devices[number];
  return settings ? settings->portPath : std::string();
}

HttpAnswer SetupPages::serverPage() const {
  std::string rows;
  for (int number = 0; number < deviceCount; ++number) {
    const ConfigurableDevice* device = services_.devices[number];
    // The null test comes first, so isConnected() is asked only of a device that exists. These
    // texts are fixed and go into the table unescaped.
    const std::string state = !device ? "not served: choose a port, then start the server again"
                              : device->isConnected() ? "connected"
                                                      : "not connected";
    rows += "<tr><td>" + std::to_string(number) + "</td><td>" + escaped(device ? device->name() : "") +
            "</td><td>" + escaped(portText(portOf(number))) + "</td><td>" + state + "</td><td><a href=\"" +
            devicePagePath(number) + "\">Set up focuser " + std::to_string(number) + "</a></td></tr>\n";
  }
  return page(statusOk, "merovan-alpaca",
              "<p>The focusers this server offers to Alpaca clients, by device number.</p>\n"
              "<table>\n<tr><th>Device</th><th>Name</th><th>Port</th><th>State</th><th></th></tr>\n" +
                  rows + "</table>\n");
}

// Draws the form from the ports found at this moment. The notice's text goes in as HTML, so
// whoever makes a Notice escapes the outside text in it.
HttpAnswer SetupPages::devicePage(int number, const std::optional<Notice>& notice) const {
  const std::string current = portOf(number);
  std::vector<PortChoice> choices = services_.portChoices();
  // A port that is configured but unplugged is added to the list. Without it no option would be
  // selected, the browser would show the first one, "none", and pressing Save would drop the
  // configured port.
  if (!current.empty() &&
      std::ranges::none_of(choices, [&](const PortChoice& c) { return c.path == current; }))
    choices.push_back({current, current + " (not found now)"});
  // The value is the bare word that takeChoice() compares with, and it is selected exactly when
  // there is no present port.
  std::string options = "<option value=\"" + std::string(noPort) + "\"" +
                        (current.empty() ? " selected" : "") + ">none</option>\n";
  for (const PortChoice& choice : choices)
    options += "<option value=\"" + escaped(choice.path) + "\"" +
               (choice.path == current ? " selected" : "") + ">" + escaped(choice.label) + "</option>\n";
  const ConfigurableDevice* device = services_.devices[number];
  const std::string state =
      !device                 ? "Not served in this run: a port saved here is served from the next start."
      : device->isConnected() ? "Connected: disconnect it from its client before choosing another port."
                              : "Not connected.";
  const std::string path = devicePagePath(number);
  return page(notice ? notice->status : statusOk, "Focuser " + std::to_string(number),
              (notice ? "<p id=\"notice\">" + notice->text + "</p>\n" : std::string()) + "<p id=\"state\">" +
                  state + "</p>\n<form method=\"post\" action=\"" + path +
                  "\">\n<label for=\"port\">Serial port</label>\n<select id=\"port\" name=\"port\">\n" +
                  options +
                  "</select>\n<button type=\"submit\" id=\"save\">Save</button>\n</form>\n"
                  "<p><a href=\"/setup\">The server's page</a></p>\n");
}

// Checks the request before its content: where it came from, then how the form is encoded, then
// whether it has the field. Each refusal returns before takeChoice(), so nothing has changed by
// then. A request without an Origin passes the first check, as programs other than browsers
// commonly send none.
HttpAnswer SetupPages::saveChoice(int number, const HttpRequest& request) {
  // A page of another site open in a browser that reaches this server could post the form too; a
  // browser names where a post comes from, and only this server's own page may change a port.
  if (!request.origin.empty() && request.origin != "http://" + request.host)
    return devicePage(number, Notice{statusForbidden, "The form was sent from another site (" +
                                                          escaped(request.origin) + "); nothing was saved."});
  if (mediaType(request.contentType) != formType)
    return devicePage(number, Notice{statusBadRequest, "The form was not sent as a form (" +
                                                           std::string(formType) + "); nothing was saved."});
  // A form's field names are matched exactly, as a PUT's are.
  const std::optional<std::string> port = parseParameters(request.body, false).find("port");
  if (!port)
    return devicePage(number, Notice{statusBadRequest, "The form names no port; nothing was saved."});
  // takeChoice() has finished before devicePage() starts, so the redrawn form shows the state
  // after the change.
  return devicePage(number, takeChoice(number, *port));
}

// Asks for the port list afresh instead of relying on the one the form was drawn from, so a port
// unplugged in between is refused unless it is the device's present one. An empty text counts as
// the present port when the device has none.
bool SetupPages::isOffered(int number, const std::string& portPath) const {
  if (portPath == noPort || portPath == portOf(number)) return true;
  const std::vector<PortChoice> choices = services_.portChoices();
  return std::ranges::any_of(choices, [&](const PortChoice& choice) { return choice.path == portPath; });
}

// Goes from the step that can refuse to those that cannot be refused: the device first, then the
// configuration in memory, then the file. A connected device therefore stops the change before the
// configuration is touched.
SetupPages::Notice SetupPages::takeChoice(int number, const std::string& portPath) {
  if (!isOffered(number, portPath))
    return {statusBadRequest, escaped(portPath) +
                                  " is not one of this machine's serial ports now; nothing was saved. Choose "
                                  "one from the list."};
  const std::string path = portPath == noPort ? std::string() : portPath;
  // A number not served in this run has no device to ask, so its choice goes straight into the
  // configuration for the next start.
  if (ConfigurableDevice* device = services_.devices[number]; device && !device->setPortPath(path))
    return {statusConflict, "Focuser " + std::to_string(number) +
                                " is connected: disconnect it from its client first; nothing was saved."};
  // Also gives a number configured for the first time its UniqueID, so this must come before the
  // save for the file to hold it.
  configureDevice(*services_.config, number, path);
  // A failed save takes nothing back: the device and the configuration in memory keep the new
  // port, which is why the notice speaks of this run.
  if (!services_.saveConfig(*services_.config))
    return {statusNotSaved, "Focuser " + std::to_string(number) + " uses " + escaped(portText(path)) +
                                " in this run, but the configuration file " +
                                escaped(services_.configFileName) +
                                " cannot be written: it is lost at the next start."};
  return {statusOk, "Saved: focuser " + std::to_string(number) + " uses " + escaped(portText(path)) + "."};
}

}  // namespace merovan::alpaca
