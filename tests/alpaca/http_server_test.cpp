// The Alpaca server's HTTP side over real HTTP on loopback, against the router with fake focusers: the
// path rules, the naming rules of query and form parameters, the transaction numbers, the JSON answer
// byte for byte, the management API, and the bounds on connections, heads, bodies and time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "error_numbers.h"
#include "http_server.h"
#include "raw_http_client.h"
#include "router.h"

namespace merovan::alpaca {
namespace {

using test::exchangeOnce;
using test::getRequest;
using test::putRequest;
using test::RawAnswer;
using test::RawHttpClient;

// The parameter is an unsigned char because `std::tolower` is undefined for negative values, which
// a plain char may hold for bytes above 127.
std::string lowerCase(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

/// Answers position, move, halt and echo; member names in any case, so that the router's own rule is the
/// one the path tests see.
class FakeFocuser : public Device {
 public:
  DeviceOutcome call(const DeviceCall& call) override {
    // Recorded before anything is decided, so calls that end in a refusal are listed too. An empty
    // list therefore proves that a request was stopped before the device.
    calls.push_back(call);
    const std::string member = lowerCase(call.member);
    if (member == "position" && call.verb == Verb::Get) return DeviceAnswer{QJsonValue(1234)};
    if (member == "move" && call.verb == Verb::Put) {
      // The lookup follows the casing rule that came with the parameters, so this fake sees a
      // misspelt form name as missing.
      if (!call.parameters.find("Position")) return BadRequest{"Move needs Position."};
      return DeviceAnswer{};
    }
    // Refuses whatever the verb, to give the tests an answer that carries an error and no value.
    if (member == "halt")
      return DeviceAnswer{std::nullopt, errors::notConnected, "The focuser is not connected."};
    if (member == "echo") {
      // "absent" makes it visible in the answer whether the name Position was matched, and
      // otherwise the decoded value is returned.
      const std::optional<std::string> position = call.parameters.find("Position");
      return DeviceAnswer{QJsonValue(QString::fromStdString(position.value_or("absent")))};
    }
    return BadRequest{"No member " + call.member + "."};
  }

  // Copies in order of arrival, so that tests can look at member, verb and parameters after the
  // exchange is over.
  std::vector<DeviceCall> calls;
};

// The router holds pointers to the focusers and the server's handler uses the router. Declared in
// this order, the server is destroyed first and the focusers last, so no pointer is left dangling.
class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  // Called from `SetUp`, where a failed assertion keeps the test body from running against a
  // server that does not listen.
  void start(HttpBounds bounds) {
    // The device numbers are 0 and 2, with a gap, so that a router taking the number for a place
    // in the list would be caught: number 1 must be refused, and number 2 must reach the second
    // entry.
    router_ = std::make_unique<Router>(
        std::vector<ConfiguredDevice>{{0, "Focuser A", "uid-a", &focuserA_},
                                      {2, "Focuser C", "uid-c", &focuserC_}},
        ServerDescription{"Backyard pier"}, [](const HttpRequest& request) -> std::optional<HttpAnswer> {
          // An empty result stands for a page that does not exist and becomes a 404. Other paths
          // echo method and path, which shows what was handed on.
          if (request.path == "/setup/missing") return std::nullopt;
          return HttpAnswer{200, "text/html", "<p>" + request.method + " " + request.path + "</p>"};
        });
    server_ = std::make_unique<HttpServer>(
        [this](const HttpRequest& request) { return router_->answer(request); }, bounds);
    // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
    // number is known only after listening, hence the next line.
    ASSERT_EQ(server_->listen(QHostAddress::LocalHost, 0), std::nullopt);
    port_ = server_->port();
  }

  // The result is empty when no answer came, so tests assert it before they look inside.
  std::optional<RawAnswer> get(const std::string& target) { return exchangeOnce(port_, getRequest(target)); }

  FakeFocuser focuserA_;
  FakeFocuser focuserC_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<HttpServer> server_;
  quint16 port_ = 0;
};

// One path with the status and body type it must get.
struct PathCase {
  const char* path;
  int status;
  const char* contentType;
};

constexpr const char* jsonType = "application/json";
constexpr const char* textType = "text/plain; charset=utf-8";

// Makes GoogleTest show the path in its output instead of the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.path;
}

// Each path gets a fresh server from the fixture, so no case depends on the ones before it.
class HttpPathTest : public HttpServerTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(HttpPathTest, AnswersWithItsStatusAndBodyType) {
  const std::optional<RawAnswer> answer = get(GetParam().path);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, GetParam().status) << answer->body;
  // The type tells the two kinds of answer apart: JSON for accepted calls, plain text for refused
  // ones.
  EXPECT_EQ(answer->header("content-type"), GetParam().contentType);
  EXPECT_FALSE(answer->body.empty());
}

// "00" and "%30" would both come out as device 0 under a lenient number parser or after
// percent-decoding, since 0x30 is the character '0'. "/api/v1/focuser/0/Position" tests the router
// alone, as the fake focuser would accept that casing.
INSTANTIATE_TEST_SUITE_P(Paths, HttpPathTest,
                         ::testing::Values(PathCase{"/api/v1/focuser/0/position", 200, jsonType},
                                           PathCase{"/api/v1/focuser/2/position", 200, jsonType},
                                           PathCase{"/api/v1/Focuser/0/position", 400, textType},
                                           PathCase{"/api/v1/focuser/0/Position", 400, textType},
                                           PathCase{"/api/v1/focuser/-1/position", 400, textType},
                                           PathCase{"/api/v1/focuser/A/position", 400, textType},
                                           PathCase{"/api/v1/focuser/99999/position", 400, textType},
                                           PathCase{"/api/v1/focuser/1/position", 400, textType},
                                           PathCase{"/api/v1/focuser/00/position", 400, textType},
                                           PathCase{"/api/v1/focuser/%30/position", 400, textType},
                                           PathCase{"/api/v2/focuser/0/position", 400, textType},
                                           PathCase{"/api/v1/camera/0/position", 400, textType},
                                           PathCase{"/api/v1/focuser/0/position/", 400, textType},
                                           PathCase{"/api/v1/focuser/0/nosuchmember", 400, textType},
                                           PathCase{"/management/apiversions", 200, jsonType},
                                           PathCase{"/Management/apiversions", 400, textType},
                                           PathCase{"/", 400, textType},
                                           PathCase{"/setup/missing", 404, textType},
                                           PathCase{"/favicon.ico", 400, textType}));

/// The server still answers a good client, on a new connection.
void expectAnswersAGoodClient(quint16 port) {
  // This puts one more call on focuser A. Tests that expect an empty list must check it before
  // calling this, and those that check after it expect 1.
  const std::optional<RawAnswer> answer = exchangeOnce(port, getRequest("/api/v1/focuser/0/position"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(HttpServerTest, AGetAnswersWithTheValueAndEveryFieldInItsCasing) {
  // `QJsonObject` keeps its keys sorted, which fixes the order of the fields in the text below.
  // The server number is 1 because this is the first JSON answer of a fresh server.
  const std::optional<RawAnswer> answer = get("/api/v1/focuser/0/position?ClientID=3&ClientTransactionID=77");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(
      answer->body,
      R"({"ClientTransactionID":77,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":1,"Value":1234})");
  ASSERT_EQ(focuserA_.calls.size(), 1u);
  EXPECT_EQ(focuserA_.calls[0].member, "position");
  EXPECT_EQ(focuserA_.calls[0].verb, Verb::Get);
  EXPECT_TRUE(focuserC_.calls.empty()) << "device number 0 is focuser A";
}

TEST_F(HttpServerTest, ADeviceRefusalTravelsInErrorNumberAndMessageWithoutValue) {
  // The HTTP exchange succeeded, so the status is 200 and the refusal is carried by the body. 1031
  // is the not-connected number that the fake returns.
  const std::optional<RawAnswer> answer =
      exchangeOnce(port_, putRequest("/api/v1/focuser/2/halt", "ClientTransactionID=5"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, R"({"ClientTransactionID":5,"ErrorMessage":"The focuser is not connected.",)"
                          R"("ErrorNumber":1031,"ServerTransactionID":1})");
  ASSERT_EQ(focuserC_.calls.size(), 1u);
  EXPECT_EQ(focuserC_.calls[0].verb, Verb::Put);
}

TEST_F(HttpServerTest, ADeviceBadRequestIsA400WithItsText) {
  const std::optional<RawAnswer> answer =
      exchangeOnce(port_, putRequest("/api/v1/focuser/0/move", "Speed=3"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  // The device's text is followed by a line feed that the fake did not write.
  EXPECT_EQ(answer->body, "Move needs Position.\n");
}

TEST_F(HttpServerTest, QueryNamesMatchWithoutCaseAndFormNamesOnlyExactly) {
  // Both names are in the wrong case and both are matched, because they come in a query.
  std::optional<RawAnswer> answer = get("/api/v1/focuser/0/echo?pOSITION=12&clienttransactionid=4");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":4,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":1,)"
            R"("Value":"12"})");
  // The same names in a form are treated as absent: the client number falls back to 0 and the
  // device does not find Position. The request as a whole is still answered.
  answer = exchangeOnce(port_, putRequest("/api/v1/focuser/0/echo", "pOSITION=12&clienttransactionid=4"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":0,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":2,)"
            R"("Value":"absent"})");
  // In a form '+' stands for a space and "%2B" for a plus sign, so "a+b%2B" becomes "a b+".
  // Decoding the percent sequence before replacing the plus signs would give "a b " instead.
  answer = exchangeOnce(port_, putRequest("/api/v1/focuser/0/echo", "Position=a+b%2B&ClientTransactionID=4"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":4,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":3,)"
            R"("Value":"a b+"})");
}

TEST_F(HttpServerTest, APutBodyMustBeAFormUnlessItIsEmpty) {
  // The content would name a valid position, but a body that is not a form is refused before the
  // device is called.
  std::optional<RawAnswer> answer =
      exchangeOnce(port_, putRequest("/api/v1/focuser/0/move", R"({"Position":5})", "application/json"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_TRUE(focuserA_.calls.empty());
  // Media types match without regard to case, and a charset parameter after the type does not
  // matter.
  answer = exchangeOnce(port_, putRequest("/api/v1/focuser/0/move", "Position=5",
                                          "Application/X-WWW-Form-Urlencoded; charset=utf-8"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // An empty body needs no Content-Type. The device is then called with no parameters, as the last
  // check shows.
  answer = exchangeOnce(port_, "PUT /api/v1/focuser/0/halt HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // Two calls: the move with the form and the halt. The JSON request has left no trace.
  ASSERT_EQ(focuserA_.calls.size(), 2u);
  EXPECT_TRUE(focuserA_.calls[1].parameters.pairs.empty());
}

TEST_F(HttpServerTest, OnlyGetAndPutReachADevice) {
  for (const char* method : {"POST", "DELETE", "PATCH", "OPTIONS"}) {
    const std::optional<RawAnswer> answer =
        exchangeOnce(port_, std::string(method) + " /api/v1/focuser/0/position HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(answer) << method;
    EXPECT_EQ(answer->status, 400) << method;
    // The text names the path and the method, so the refusal comes from the router. The fake's own
    // text would begin with "No member".
    EXPECT_EQ(answer->body,
              "/api/v1/focuser/0/position takes GET or PUT, not " + std::string(method) + ".\n");
  }
  EXPECT_TRUE(focuserA_.calls.empty());
}

// A query and the client number that must come back for it.
struct IdCase {
  const char* query;
  const char* echoed;
};

void PrintTo(const IdCase& c, std::ostream* out) {
  *out << '"' << c.query << '"';
}

// The server is new for each case, so the server transaction number in the expected text is 1
// throughout.
class ClientTransactionTest : public HttpServerTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(ClientTransactionTest, IsEchoedWhenAnUnsigned32BitNumberElseZero) {
  const std::optional<RawAnswer> answer = get(std::string("/api/v1/focuser/0/position") + GetParam().query);
  ASSERT_TRUE(answer);
  // A number that cannot be used is no error: the value is delivered all the same and the echo is
  // 0.
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, std::string(R"({"ClientTransactionID":)") + GetParam().echoed +
                              R"(,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":1,"Value":1234})");
}

// 4294967295 is the largest unsigned 32-bit number and is echoed; one more gives 0. "-1" must not
// wrap round to 4294967295. An unreadable ClientID leaves the transaction number untouched.
INSTANTIATE_TEST_SUITE_P(Ids, ClientTransactionTest,
                         ::testing::Values(IdCase{"", "0"}, IdCase{"?ClientTransactionID=", "0"},
                                           IdCase{"?ClientTransactionID=abc", "0"},
                                           IdCase{"?ClientTransactionID=-1", "0"},
                                           IdCase{"?ClientTransactionID=4294967296", "0"},
                                           IdCase{"?ClientTransactionID=4294967295", "4294967295"},
                                           IdCase{"?ClientID=abc&ClientTransactionID=8", "8"}));

TEST_F(HttpServerTest, ServerTransactionIdRisesWithEveryJsonAnswerOnly) {
  RawHttpClient client(port_);
  std::vector<int> ids;
  // The second target names a device that is not configured and gets a text answer with status
  // 400. It must not use up a number, or the list would have a gap.
  for (const char* target : {"/api/v1/focuser/0/position", "/api/v1/focuser/9/position",
                             "/management/apiversions", "/api/v1/focuser/2/position"}) {
    client.send(getRequest(target));
    const std::optional<RawAnswer> answer = client.answer();
    ASSERT_TRUE(answer) << target;
    if (answer->status != 200) continue;
    // 22 is the length of the searched text, quotes and colon included, so `at` points to the
    // first digit. `stoi` stops at the comma that follows.
    const std::size_t at = answer->body.find("\"ServerTransactionID\":") + 22;
    ids.push_back(std::stoi(answer->body.substr(at)));
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

TEST_F(HttpServerTest, TheManagementApiTellsVersionsServerAndDevices) {
  // Management answers have the same envelope as device answers and draw on the same transaction
  // numbers: the three requests here get 1, 2 and 3.
  std::optional<RawAnswer> answer = get("/management/apiversions?ClientTransactionID=2");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":2,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":1,)"
            R"("Value":[1]})");
  // Location is the text given to `ServerDescription` in `start`.
  answer = get("/management/v1/description");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":0,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":2,)"
            R"("Value":{"Location":"Backyard pier","Manufacturer":"Ostrel Astro",)"
            R"("ManufacturerVersion":")" MEROVAN_VERSION R"(","ServerName":"Merovan Alpaca Server"}})");
  // The devices are listed with their configured numbers, 0 and 2, not with their places in the
  // list.
  answer = get("/management/v1/configureddevices");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body,
            R"({"ClientTransactionID":0,"ErrorMessage":"","ErrorNumber":0,"ServerTransactionID":3,"Value":[)"
            R"({"DeviceName":"Focuser A","DeviceNumber":0,"DeviceType":"Focuser","UniqueID":"uid-a"},)"
            R"({"DeviceName":"Focuser C","DeviceNumber":2,"DeviceType":"Focuser","UniqueID":"uid-c"}]})");
  // The path exists but is for reading; a PUT is refused.
  answer = exchangeOnce(port_, putRequest("/management/v1/description", ""));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
}

TEST_F(HttpServerTest, EveryPathUnderSetupGoesToTheSetupPagesWithItsMethod) {
  std::optional<RawAnswer> answer = get("/setup");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->header("content-type"), "text/html");
  EXPECT_EQ(answer->body, "<p>GET /setup</p>");
  // A POST passes here, though it is refused under the device paths. The body has no Content-Type,
  // so the form rule for a PUT to a device is not applied either.
  answer = exchangeOnce(port_,
                        "POST /setup/v1/focuser/0/setup HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\na=b");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "<p>POST /setup/v1/focuser/0/setup</p>");
}

TEST_F(HttpServerTest, KeepsTheConnectionAliveAndAnswersPipelinedAndCutRequestsInOrder) {
  RawHttpClient client(port_);
  // All three requests go out in one piece, so the server must find where each ends and keep the
  // rest for the next.
  client.send(getRequest("/api/v1/focuser/0/position?ClientTransactionID=1") +
              putRequest("/api/v1/focuser/0/move", "Position=9&ClientTransactionID=2") +
              getRequest("/api/v1/focuser/0/position?ClientTransactionID=3"));
  for (const char* id : {"1", "2", "3"}) {
    const std::optional<RawAnswer> answer = client.answer();
    ASSERT_TRUE(answer) << id;
    EXPECT_EQ(answer->status, 200);
    // The comma belongs to the searched text, so that 1 does not also match 10.
    EXPECT_NE(answer->body.find(std::string("\"ClientTransactionID\":") + id + ","), std::string::npos)
        << answer->body;
  }
  const std::string request = putRequest("/api/v1/focuser/0/echo", "Position=77");
  for (char byte : request) {
    client.send(std::string(1, byte));
    // Runs the event loop, in which the server lives, so that it gets to read single bytes.
    // Without the pause many of them could arrive together and the cuts would go untested.
    QTest::qWait(1);
  }
  const std::optional<RawAnswer> answer = client.answer();
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->body.find(R"("Value":"77")"), std::string::npos) << answer->body;
  EXPECT_TRUE(client.connected());
}

TEST_F(HttpServerTest, AHeadRequestGetsTheHeadersWithoutTheBody) {
  RawHttpClient client(port_);
  client.send("HEAD /setup HTTP/1.1\r\nHost: x\r\n\r\n");
  client.send(getRequest("/setup"));
  // `false` tells the client that no body follows. Had the server sent one, its bytes would stand
  // where the next answer is expected to begin.
  std::optional<RawAnswer> answer = client.answer(false);
  ASSERT_TRUE(answer);
  // Content-Length still tells the length of the body left out; the next answer follows at once.
  EXPECT_EQ(answer->header("content-length"), "18");
  answer = client.answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "<p>GET /setup</p>");
}

// A request sent as raw text, since several of them are not valid HTTP, with the status it must
// get.
struct BoundCase {
  const char* name;
  std::string request;
  int status;
};

void PrintTo(const BoundCase& c, std::ostream* out) {
  *out << c.name;
}

class HttpBoundsTest : public HttpServerTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(HttpBoundsTest, RefusesWithItsStatusClosesAndServesTheNextClient) {
  RawHttpClient client(port_);
  client.send(GetParam().request);
  const std::optional<RawAnswer> answer = client.answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, GetParam().status) << answer->body;
  EXPECT_EQ(answer->header("connection"), "close");
  // After a refusal the connection cannot be used further, as the server does not know where the
  // next request would begin.
  EXPECT_TRUE(client.waitClosedByServer());
  // Has to come before the good client's request, which is recorded in the same list.
  EXPECT_TRUE(focuserA_.calls.empty());
  expectAnswersAGoodClient(port_);
}

const std::string paddedHead(std::size_t total) {
  const std::string start = "GET /api/v1/focuser/0/position HTTP/1.1\r\nHost: x\r\nX-Pad: ";
  return start + std::string(total - start.size() - 4, 'a') + "\r\n\r\n";
}

// The 13 taken off is the length of "Position=1&X=", so that body is 16385 bytes, one over the
// bound. In the case with the far larger length no body is sent at all: the stated length has to
// be enough for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Bounds, HttpBoundsTest,
    ::testing::Values(
        BoundCase{"head of 8193 bytes", paddedHead(8193), 431},
        BoundCase{"head of 64 KiB", paddedHead(65536), 431},
        BoundCase{"body of 16385 bytes",
                  putRequest("/api/v1/focuser/0/move", "Position=1&X=" + std::string(16385 - 13, 'b')), 413},
        BoundCase{"body stated far larger",
                  "PUT /api/v1/focuser/0/move HTTP/1.1\r\nContent-Length: 1000000000\r\n\r\n", 413},
        BoundCase{"chunked body",
                  "PUT /api/v1/focuser/0/move HTTP/1.1\r\nTransfer-Encoding: "
                  "chunked\r\n\r\n5\r\nPos=1\r\n0\r\n\r\n",
                  411},
        BoundCase{"garbage", "HELLO THERE\r\n\r\n", 400},
        BoundCase{"two lengths",
                  "PUT /api/v1/focuser/0/move HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 10\r\n\r\n",
                  400}));

// A plain socket, since Qt's own closes itself once the server has closed its side.
TEST_F(HttpServerTest, WhatARefusedClientSendsAfterItsAnswerIsDropped) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // This blocking connect returns although the server runs on the same thread, because the kernel
  // completes the handshake for a listening socket by itself.
  ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string tooLarge = "PUT /api/v1/focuser/0/move HTTP/1.1\r\nContent-Length: 20000\r\n\r\n";
  // MSG_NOSIGNAL turns writing to a closed connection into an error return. Otherwise SIGPIPE
  // would end the whole test process.
  ASSERT_EQ(::send(client, tooLarge.data(), tooLarge.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(tooLarge.size()));
  std::string received;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        char buffer[512];
        // Must not block: the server needs this thread's event loop, which `qWaitFor` runs between
        // two tries. When nothing has come yet the result is -1 and the next try follows.
        const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
        return received.find("\r\n\r\n") != std::string::npos;
      },
      10'000));
  EXPECT_EQ(received.substr(0, 12), "HTTP/1.1 413");
  const std::string next = getRequest("/api/v1/focuser/0/position");
  ASSERT_EQ(::send(client, next.data(), next.size(), MSG_NOSIGNAL), static_cast<ssize_t>(next.size()));
  // By the time another connection is answered, the server has read what came before it.
  expectAnswersAGoodClient(port_);
  // The one call is the good client's. Had the request on the refused connection been taken, there
  // would be two.
  EXPECT_EQ(focuserA_.calls.size(), 1u) << "the refused connection's later request reached the device";
  ::close(client);
}

TEST_F(HttpServerTest, TakesAHeadOfEightKibibytesAndABodyOfSixteen) {
  // The largest sizes allowed, 8192 and 16384 bytes. Together with the bounds cases of one byte
  // more they fix both limits exactly.
  std::optional<RawAnswer> answer = exchangeOnce(port_, paddedHead(8192));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  answer = exchangeOnce(port_,
                        putRequest("/api/v1/focuser/0/move", "Position=1&X=" + std::string(16384 - 13, 'b')));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(HttpServerTest, ANinthConnectionIsAnswered503AndClosedWhileEightAreServed) {
  std::vector<std::unique_ptr<RawHttpClient>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<RawHttpClient>(port_));
    clients.back()->send(getRequest("/api/v1/focuser/0/position"));
    // Waiting for the answer makes sure that the server has taken this connection before the next
    // one opens, so the ninth is really the ninth.
    const std::optional<RawAnswer> answer = clients.back()->answer();
    ASSERT_TRUE(answer) << "client " << i;
    EXPECT_EQ(answer->status, 200);
  }
  RawHttpClient ninth(port_);
  ninth.send(getRequest("/api/v1/focuser/0/position"));
  const std::optional<RawAnswer> refused = ninth.answer();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_TRUE(ninth.waitClosedByServer());
  // The refused client's request did not reach the device, though it was complete.
  EXPECT_EQ(focuserA_.calls.size(), 8u);

  // The refusal must not disturb the connections that are already open.
  clients[3]->send(getRequest("/api/v1/focuser/0/position"));
  std::optional<RawAnswer> answer = clients[3]->answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);

  // Once one of the eight has gone, a new client is served (as soon as the server has seen it go).
  clients[0]->close();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Each try opens a new connection and may still get a 503, until the server has noticed
        // that the first client is gone. No answer at all counts as a failed try.
        answer = exchangeOnce(port_, getRequest("/api/v1/focuser/0/position"));
        return answer && answer->status == 200;
      },
      10'000));
}

class HttpTimeTest : public HttpServerTest {
 protected:
  // Replaces the base `SetUp` instead of adding to it, so the server is started once, with short
  // times that keep these tests quick.
  void SetUp() override {
    HttpBounds bounds;
    bounds.requestTime = std::chrono::milliseconds(300);
    bounds.idleTime = std::chrono::milliseconds(300);
    start(bounds);
  }
};

TEST_F(HttpTimeTest, AHalfRequestLeftOpenIsClosedAndOtherClientsAreServedMeanwhile) {
  RawHttpClient slow(port_);
  // The blank line that ends the head is missing, so the request never becomes complete and the
  // time allowed for it runs out.
  slow.send("GET /api/v1/focuser/0/position HTTP/1.1\r\nHost: x\r\n");
  expectAnswersAGoodClient(port_);
  EXPECT_TRUE(slow.waitClosedByServer());
  // The connection is closed without an answer, and the device is not called for the half request;
  // the single call below is the good client's.
  EXPECT_FALSE(slow.answer());
  EXPECT_EQ(focuserA_.calls.size(), 1u);
}

TEST_F(HttpTimeTest, ASilentConnectionAndAnIdleKeptAliveOneAreClosed) {
  // One connection never sends a byte, the other has had a complete exchange and then falls quiet.
  // Both must be closed, so that neither holds one of the limited places for good.
  RawHttpClient silent(port_);
  RawHttpClient idle(port_);
  idle.send(getRequest("/api/v1/focuser/0/position"));
  ASSERT_TRUE(idle.answer());
  EXPECT_TRUE(silent.waitClosedByServer());
  EXPECT_TRUE(idle.waitClosedByServer());
  expectAnswersAGoodClient(port_);
}

TEST(HttpServerListen, NamesTheAddressAndPortItCannotHave) {
  // The handlers are placeholders; no request is sent in this test.
  HttpServer first([](const HttpRequest&) { return HttpAnswer{}; });
  ASSERT_EQ(first.listen(QHostAddress::LocalHost, 0), std::nullopt);
  HttpServer second([](const HttpRequest&) { return HttpAnswer{}; });
  const std::optional<std::string> error = second.listen(QHostAddress::LocalHost, first.port());
  ASSERT_TRUE(error);
  // `rfind` with position 0 can match at the beginning only, so this tests a prefix. What follows
  // the colon is left open.
  EXPECT_EQ(
      error->rfind("Cannot listen for HTTP on 127.0.0.1 port " + std::to_string(first.port()) + ": ", 0), 0u)
      << *error;
  // A server that failed to listen reports port 0.
  EXPECT_EQ(second.port(), 0);
}

}  // namespace
}  // namespace merovan::alpaca
