// The setup pages: the server's page, each device's form, and what a POST of the form saves or refuses.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_pages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace merovan::alpaca {
namespace {

// Stands in for a focuser device with nothing behind it but a port string and a flag. It keeps the
// one rule the pages depend on: a connected device does not let its port be changed.
class FakeDevice final : public ConfigurableDevice {
 public:
  explicit FakeDevice(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  const std::string& portPath() const override { return port; }
  // When connected it returns false before touching the port, so a refusal leaves the old path in
  // place.
  bool setPortPath(std::string path) override {
    if (connected) return false;
    port = std::move(path);
    return true;
  }
  bool isConnected() const override { return connected; }

  // Public so that tests can set the state directly; writing here goes past the refusal in
  // setPortPath.
  std::string port;
  bool connected = false;

 private:
  std::string name_;
};

constexpr const char* formType = "application/x-www-form-urlencoded";

class SetupPagesTest : public ::testing::Test {
 protected:
  // The three numbers start in three different states: 0 is configured without a port, 1 has a
  // port, and 2 has no entry. The port of device 1 is set twice because the fake does not read the
  // configuration; the two must agree for the tests to start from a consistent state.
  SetupPagesTest() {
    configureDevice(config, 0, "");
    configureDevice(config, 1, "/dev/ttyUSB0");
    device1.port = "/dev/ttyUSB0";
  }

  // Every call builds a new SetupPages over the same devices and configuration, so anything that
  // lasts from one request to the next has to live in those and not in the pages object. The null
  // third device stands for a number this run does not serve.
  SetupPages pages() {
    return SetupPages(SetupServices{
        .devices = {&device0, &device1, nullptr},
        .config = &config,
        .configFileName = "/etc/merovan/alpaca.conf",
        .saveConfig =
            [this](const ServerConfig& saved) {
              // The text is made at the moment of saving, so later changes to the configuration
              // cannot alter the record. It is recorded even when the save is set to fail.
              savedTexts.push_back(serverConfigText(saved));
              return saveWorks;
            },
        .portChoices = [this] { return choices; },
    });
  }

  // An empty answer means the path does not belong to these pages. That is reported as a failure,
  // and a default answer is returned so the caller's checks can go on without dereferencing
  // nothing.
  HttpAnswer get(const std::string& path) {
    std::optional<HttpAnswer> answer = pages().answer({"GET", path, "", "", ""});
    EXPECT_TRUE(answer) << path;
    return answer.value_or(HttpAnswer{});
  }

  // No origin is given here, and the tests expect such posts to be accepted: a request that does
  // not name its page is not refused for that.
  HttpAnswer post(const std::string& path, const std::string& body, const std::string& type = formType) {
    std::optional<HttpAnswer> answer = pages().answer({"POST", path, "", type, body});
    EXPECT_TRUE(answer) << path;
    return answer.value_or(HttpAnswer{});
  }

  static bool holds(const HttpAnswer& answer, const std::string& text) {
    return answer.body.find(text) != std::string::npos;
  }

  FakeDevice device0{"Merovan Focuser 0"};
  // The markup in the name makes an unescaped name visible as a mismatch in the page text.
  FakeDevice device1{"Merovan <b>Focuser</b> 1"};
  ServerConfig config;
  // In each pair the first string is the value a form sends back and the second the label a user
  // sees. The first pair holds a quote, angle brackets and an ampersand, which cover escaping both
  // inside an attribute and in text.
  std::vector<PortChoice> choices{
      {"/dev/serial/by-id/usb-Exar_\"<x>\"-if00", "usb-Exar_\"<x>\"-if00 - XR21V1410 & co (/dev/ttyUSB0)"},
      {"/dev/pts/4", "Simulator COM97 (/dev/pts/4)"},
  };
  bool saveWorks = true;
  std::vector<std::string> savedTexts;
};

TEST_F(SetupPagesTest, TheServerPageListsTheThreeNumbersWithPortStateAndLink) {
  device1.connected = true;
  const HttpAnswer answer = get("/setup");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType, "text/html; charset=utf-8");
  EXPECT_TRUE(holds(answer,
                    "<tr><td>0</td><td>Merovan Focuser 0</td><td>none</td><td>not connected</td><td><a "
                    "href=\"/setup/v1/focuser/0/setup\">Set up focuser 0</a></td></tr>\n"))
      << answer.body;
  EXPECT_TRUE(
      holds(answer,
            "<tr><td>1</td><td>Merovan &lt;b&gt;Focuser&lt;/b&gt; 1</td><td>/dev/ttyUSB0</td><td>connected"
            "</td>"))
      << answer.body;
  // With no device there is no name to show, but the row still has its link; without it, number 2
  // could never be given a port from this page.
  EXPECT_TRUE(
      holds(answer,
            "<tr><td>2</td><td></td><td>none</td><td>not served: choose a port, then start the server "
            "again</td><td><a href=\"/setup/v1/focuser/2/setup\">"))
      << answer.body;
}

TEST_F(SetupPagesTest, TheDeviceFormOffersNoneAndEachChoiceEscapedWithThePresentPortSelected) {
  // Only the device is changed; the configuration still has an empty port for number 0. The option
  // selected below therefore shows that the form follows the device when there is one.
  device0.port = "/dev/pts/4";
  const HttpAnswer answer = get("/setup/v1/focuser/0/setup");
  EXPECT_EQ(answer.status, 200);
  // The expected text runs from the opening of the form to its end, so an extra option, another
  // order or a second selected entry would also fail.
  EXPECT_TRUE(
      holds(answer,
            "<form method=\"post\" action=\"/setup/v1/focuser/0/setup\">\n"
            "<label for=\"port\">Serial port</label>\n<select id=\"port\" name=\"port\">\n"
            "<option value=\"none\">none</option>\n"
            "<option value=\"/dev/serial/by-id/usb-Exar_&quot;&lt;x&gt;&quot;-if00\">usb-Exar_&quot;&lt;x&gt;"
            "&quot;-if00 - XR21V1410 &amp; co (/dev/ttyUSB0)</option>\n"
            "<option value=\"/dev/pts/4\" selected>Simulator COM97 (/dev/pts/4)</option>\n"
            "</select>\n<button type=\"submit\" id=\"save\">Save</button>\n</form>\n"))
      << answer.body;
  EXPECT_TRUE(holds(answer, "<p id=\"state\">Not connected.</p>"));
}

TEST_F(SetupPagesTest, APresentPortNoLongerFoundIsShownSelectedAndMayBeKept) {
  // /dev/ttyUSB0 occurs in the choices only inside a label, not as a value. The page has to add an
  // option for it, or the browser would preselect another entry and saving would change the port
  // unnoticed.
  const HttpAnswer page = get("/setup/v1/focuser/1/setup");
  EXPECT_TRUE(holds(page, "<option value=\"/dev/ttyUSB0\" selected>/dev/ttyUSB0 (not found now)</option>\n"))
      << page.body;
  // %2F is the encoded slash, so this sends /dev/ttyUSB0. It is accepted because it is the port in
  // use, although it is not among the choices found now.
  const HttpAnswer saved = post("/setup/v1/focuser/1/setup", "port=%2Fdev%2FttyUSB0");
  EXPECT_EQ(saved.status, 200);
  EXPECT_EQ(device1.port, "/dev/ttyUSB0");
}

TEST_F(SetupPagesTest, ASavedChoiceGoesToTheDeviceAndIntoTheFileKeepingTheIdentity) {
  const std::string identity = config.devices[0]->uniqueId;
  // The unknown field "extra" is ignored and does not make the form invalid.
  const HttpAnswer answer = post("/setup/v1/focuser/0/setup", "port=%2Fdev%2Fpts%2F4&extra=1");
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(holds(answer, "<p id=\"notice\">Saved: focuser 0 uses /dev/pts/4.</p>")) << answer.body;
  // The answer to a post is the form again, already showing the new port as selected.
  EXPECT_TRUE(holds(answer, "<option value=\"/dev/pts/4\" selected>"));
  EXPECT_EQ(device0.port, "/dev/pts/4");
  ASSERT_EQ(savedTexts.size(), 1u);
  // The search text joins the port line to the UniqueID line, so it is found only if the new port
  // stands directly before the identity read ahead of the post.
  EXPECT_NE(savedTexts[0].find("device.0.port = /dev/pts/4\ndevice.0.uniqueid = " + identity + "\n"),
            std::string::npos)
      << savedTexts[0];
  // The file is written whole, so a change to one device must carry the settings of the others
  // along.
  EXPECT_NE(savedTexts[0].find("device.1.port = /dev/ttyUSB0\n"), std::string::npos);
}

TEST_F(SetupPagesTest, NoneTakesThePortAway) {
  const HttpAnswer answer = post("/setup/v1/focuser/1/setup", "port=none");
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(holds(answer, "Saved: focuser 1 uses none.")) << answer.body;
  // The word "none" exists only in the form and its messages. The device and the configuration
  // both hold an empty path, never the word itself.
  EXPECT_EQ(device1.port, "");
  EXPECT_EQ(config.devices[1]->portPath, "");
  EXPECT_TRUE(holds(answer, "<option value=\"none\" selected>none</option>"));
}

TEST_F(SetupPagesTest, ANumberNotServedIsConfiguredForTheNextStart) {
  EXPECT_TRUE(holds(get("/setup/v1/focuser/2/setup"),
                    "Not served in this run: a port saved here is served from the next start."));
  // There is no device object to take the port, so the choice goes only into the configuration and
  // the saved text. The entry is made here, and its UniqueID with it.
  const HttpAnswer answer = post("/setup/v1/focuser/2/setup", "port=%2Fdev%2Fpts%2F4");
  EXPECT_EQ(answer.status, 200);
  ASSERT_TRUE(config.devices[2]);
  EXPECT_EQ(config.devices[2]->portPath, "/dev/pts/4");
  EXPECT_EQ(config.devices[2]->uniqueId.size(), 36u);
  ASSERT_EQ(savedTexts.size(), 1u);
  EXPECT_NE(savedTexts[0].find("device.2.port = /dev/pts/4\n"), std::string::npos);
}

// A browser names the page a form came from: this server's own is taken, another site's page is not.
TEST_F(SetupPagesTest, AFormPostedFromAnotherSiteIsRefusedAndOneFromThisServerTaken) {
  HttpRequest request{"POST",
                      "/setup/v1/focuser/0/setup",
                      "",
                      formType,
                      "port=%2Fdev%2Fpts%2F4",
                      "127.0.0.1:11111",
                      "http://attacker.example"};
  // Everything but the origin is valid, so the 403 can only come from that. The message names the
  // other site and the checks below show that neither device nor file was touched.
  const std::optional<HttpAnswer> refused = pages().answer(request);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_TRUE(
      holds(*refused, "The form was sent from another site (http://attacker.example); nothing was saved."))
      << refused->body;
  EXPECT_EQ(device0.port, "");
  EXPECT_TRUE(savedTexts.empty());

  // Only the origin changes between the two posts. It now names the same address and port as the
  // request itself, and the same form goes through with 200.
  request.origin = "http://127.0.0.1:11111";
  EXPECT_EQ(pages().answer(request)->status, 200);
  EXPECT_EQ(device0.port, "/dev/pts/4");
}

struct RefusedPostCase {
  const char* name;
  const char* path;
  const char* contentType;
  const char* body;
  int status;
  // A part of the answer's text, not the whole page, so a case pins the reason given and leaves
  // the rest of the layout free.
  const char* says;
  // The default lets the cases leave this out; only the one about a connected device sets it.
  bool deviceOneConnected = false;
};

void PrintTo(const RefusedPostCase& c, std::ostream* out) {
  *out << c.name;
}

// The parameter comes from WithParamInterface because TestWithParam has the Test base class
// itself, and joining it with the fixture would give two of them.
class SetupPagesRefusalTest : public SetupPagesTest, public ::testing::WithParamInterface<RefusedPostCase> {};

// Nothing changes on a refused post: the device keeps its port and the file is not written.
TEST_P(SetupPagesRefusalTest, SaysWhyAndChangesNothing) {
  const RefusedPostCase& c = GetParam();
  device1.connected = c.deviceOneConnected;
  const HttpAnswer answer = post(c.path, c.body, c.contentType);
  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(answer.contentType, "text/html; charset=utf-8");
  EXPECT_TRUE(holds(answer, c.says)) << answer.body;
  // The expected ports are those the fixture starts with, so every case is checked against both
  // devices, whichever one it addressed.
  EXPECT_EQ(device0.port, "");
  EXPECT_EQ(device1.port, "/dev/ttyUSB0");
  EXPECT_EQ(config.devices[1]->portPath, "/dev/ttyUSB0");
  EXPECT_TRUE(savedTexts.empty());
}

// A port must equal a value offered now: a typed path and a label are both refused with 400. Field
// values are decoded first, '+' to a space and %28 to a parenthesis, and escaped again in the
// message. The number in the path is quoted undecoded, and "00" is not taken for 0. A connected
// device gives 409, since the same form can succeed once it is disconnected.
INSTANTIATE_TEST_SUITE_P(
    Posts, SetupPagesRefusalTest,
    ::testing::Values(
        RefusedPostCase{
            "typed_path", "/setup/v1/focuser/1/setup", formType, "port=%2Fdev%2Fsda", 400,
            "<p id=\"notice\">/dev/sda is not one of this machine's serial ports now; nothing was saved."},
        RefusedPostCase{"typed_markup", "/setup/v1/focuser/0/setup", formType, "port=%3Cscript%3E", 400,
                        "&lt;script&gt; is not one of this machine's serial ports now"},
        RefusedPostCase{"label_instead_of_path", "/setup/v1/focuser/0/setup", formType,
                        "port=Simulator+COM97+%28%2Fdev%2Fpts%2F4%29", 400,
                        "Simulator COM97 (/dev/pts/4) is not one of this machine's serial ports now"},
        RefusedPostCase{"no_port_field", "/setup/v1/focuser/0/setup", formType, "Port=none", 400,
                        "The form names no port; nothing was saved."},
        RefusedPostCase{
            "not_a_form", "/setup/v1/focuser/0/setup", "application/json", "{\"port\":\"none\"}", 400,
            "The form was not sent as a form (application/x-www-form-urlencoded); nothing was saved."},
        RefusedPostCase{
            "connected_device", "/setup/v1/focuser/1/setup", formType, "port=%2Fdev%2Fpts%2F4", 409,
            "Focuser 1 is connected: disconnect it from its client first; nothing was saved.", true},
        RefusedPostCase{"device_three", "/setup/v1/focuser/3/setup", formType, "port=none", 400,
                        "There is no focuser number 3: this server has the device numbers 0 to 2."},
        RefusedPostCase{"device_markup", "/setup/v1/focuser/%3Cb%3E/setup", formType, "port=none", 400,
                        "There is no focuser number %3Cb%3E:"},
        RefusedPostCase{"device_number_padded", "/setup/v1/focuser/00/setup", formType, "port=none", 400,
                        "There is no focuser number 00:"}));

TEST_F(SetupPagesTest, AFileThatCannotBeWrittenIsToldWhileTheRunUsesTheChoice) {
  saveWorks = false;
  const HttpAnswer answer = post("/setup/v1/focuser/0/setup", "port=%2Fdev%2Fpts%2F4");
  // The device takes the port before the file is written, and a failed write does not take it
  // back. The status is 500, yet the choice holds for this run, which is why the message must say
  // both.
  EXPECT_EQ(answer.status, 500);
  EXPECT_TRUE(
      holds(answer,
            "Focuser 0 uses /dev/pts/4 in this run, but the configuration file /etc/merovan/alpaca.conf "
            "cannot be written: it is lost at the next start."))
      << answer.body;
  EXPECT_EQ(device0.port, "/dev/pts/4");
}

TEST_F(SetupPagesTest, OtherPathsAreLeftToTheRouterAndOtherMethodsRefused) {
  // These are near misses of the two known forms: a trailing slash, another device type, a missing
  // or extra part. Each must give no answer, not an error page, so that the router can still deal
  // with it.
  for (const char* path : {"/setup/", "/setup/v1/camera/0/setup", "/setup/v1/focuser/0",
                           "/setup/v1/focuser/0/setup/x", "/setup/v1/focuser/0/1/setup", "/setupx"})
    EXPECT_FALSE(pages().answer({"GET", path, "", "", ""})) << path;
  // A known path with a wrong method is answered here with 405 and is not passed on, so the result
  // can be dereferenced.
  EXPECT_EQ(pages().answer({"PUT", "/setup/v1/focuser/0/setup", "", formType, "port=none"})->status, 405);
  EXPECT_EQ(pages().answer({"POST", "/setup", "", formType, "port=none"})->status, 405);
  // The path has the right shape but the number is out of range, so it is this page's error to
  // report and not an unknown path.
  EXPECT_EQ(get("/setup/v1/focuser/7/setup").status, 400);
  EXPECT_TRUE(savedTexts.empty());
}

}  // namespace
}  // namespace merovan::alpaca
