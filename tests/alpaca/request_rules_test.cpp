// The Alpaca request rules on their own: which resource a path names, form decoding with each verb's
// naming rule, transaction numbers, and the byte scanner's bounds in every cut of the stream.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "alpaca_request.h"
#include "request_bounds.h"

namespace merovan::alpaca {
namespace {

// Checks the request rules in tables, with no socket or server involved. Each table has a case
// type, a PrintTo that labels its failures, and a parameterized test that runs once for each row.
// The path, parameter and number tables call one parsing function per row, while the stream table
// feeds a fresh RequestScanner for every way of cutting the input. Single tests at the end cover
// what needs several steps on one scanner, such as taking request lines between feeds, and the
// default limits.
struct PathCase {
  const char* name;
  const char* path;
  AlpacaPath expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PathCase to be used in failure output.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name << " (" << c.path << ")";
}

class PathTest : public ::testing::TestWithParam<PathCase> {};

// Compares the whole result, so for an unknown path the exact wording of the reason is part of
// what is tested.
TEST_P(PathTest, NamesItsResource) {
  EXPECT_EQ(parseAlpacaPath(GetParam().path), GetParam().expected);
}

// The reasons that several paths share.
const UnknownPath notADevicePath{"an Alpaca device path is /api/v1/{device type}/{number}/{member}"};
// Shared by management paths that fail in different ways: a capital in /management/v1/Description
// gets this general reason, whereas a capital in a device member gets one of its own.
const UnknownPath notAManagementPath{
    "the management paths are /management/apiversions and /management/v1/{description, configureddevices}"};
const UnknownPath notARoot{"this server answers /api/v1/..., /management/... and /setup"};

// The rows fix which reason wins. /api/v1/focuser/0 has too few parts and gets the general device
// reason, while /api/v1/focuser/0/ has an empty last part and is judged as a member name. Numbers
// are read as sent: %30 is not decoded to 0, 00 is refused, and 99999 passes because whether such
// a device exists is not decided here. 99999999999 is refused because it does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(
        PathCase{"device member", "/api/v1/focuser/0/position", DevicePath{"focuser", 0, "position"}},
        PathCase{"other device type passes to the router", "/api/v1/camera/0/connected",
                 DevicePath{"camera", 0, "connected"}},
        PathCase{"large configured-looking number", "/api/v1/focuser/99999/position",
                 DevicePath{"focuser", 99999, "position"}},
        PathCase{"device type with capitals", "/api/v1/Focuser/0/position",
                 UnknownPath{"a device type is written in lower case letters"}},
        PathCase{"member with capitals", "/api/v1/focuser/0/Position",
                 UnknownPath{"a member name is written in lower case letters"}},
        PathCase{"negative number", "/api/v1/focuser/-1/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"letter for a number", "/api/v1/focuser/A/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"leading zero", "/api/v1/focuser/00/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"plus sign", "/api/v1/focuser/+1/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"number beyond int", "/api/v1/focuser/99999999999/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"percent-encoded digit", "/api/v1/focuser/%30/position",
                 UnknownPath{"a device number is a whole number of plain digits"}},
        PathCase{"version 2", "/api/v2/focuser/0/position",
                 UnknownPath{"this server speaks Alpaca API version 1 only"}},
        PathCase{"trailing slash", "/api/v1/focuser/0/position/", notADevicePath},
        PathCase{"no member", "/api/v1/focuser/0", notADevicePath},
        PathCase{"empty member", "/api/v1/focuser/0/",
                 UnknownPath{"a member name is written in lower case letters"}},
        PathCase{"root in capitals", "/API/v1/focuser/0/position", notARoot},
        PathCase{"root alone", "/", notARoot},
        PathCase{"no leading slash", "api/v1/focuser/0/position", UnknownPath{"a path starts with /"}},
        PathCase{"empty", "", UnknownPath{"a path starts with /"}},
        PathCase{"api versions", "/management/apiversions", ManagementPath::apiVersions},
        PathCase{"description", "/management/v1/description", ManagementPath::description},
        PathCase{"configured devices", "/management/v1/configureddevices", ManagementPath::configuredDevices},
        PathCase{"management in capitals", "/management/v1/Description", notAManagementPath},
        PathCase{"management without version", "/management/description", notAManagementPath},
        PathCase{"setup", "/setup", SetupPath{}},
        PathCase{"setup of a device", "/setup/v1/focuser/0/setup", SetupPath{}},
        PathCase{"setup lookalike", "/setupx", notARoot}));

// The expected pairs form a list and not a map, because order and repeated names must survive:
// a=1&b=2&a=3 gives three pairs.
struct ParameterCase {
  const char* encoded;
  std::vector<std::pair<std::string, std::string>> pairs;
};

void PrintTo(const ParameterCase& c, std::ostream* out) {
  *out << '"' << c.encoded << '"';
}

class ParameterTest : public ::testing::TestWithParam<ParameterCase> {};

// The second argument is false here, the exact-name rule of forms; the test reads the stored pairs
// directly and makes no lookup.
TEST_P(ParameterTest, DecodesPairsInOrder) {
  EXPECT_EQ(parseParameters(GetParam().encoded, false).pairs, GetParam().pairs);
}

// Splitting comes before decoding: in x=%3D%26%2b the decoded = and & do not start a new value or
// pair. A pair splits at its first =, so x=a=b keeps a=b as the value. Empty pieces between &
// signs vanish, and a broken escape such as %zz or a lone % stays as written. The last row builds
// its string by count, because a "\0" literal would be read as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParameterTest,
    ::testing::Values(ParameterCase{"", {}}, ParameterCase{"Position=100", {{"Position", "100"}}},
                      ParameterCase{"a=1&b=2&a=3", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
                      ParameterCase{"Action=a+b%20c", {{"Action", "a b c"}}},
                      ParameterCase{"x=%3D%26%2b", {{"x", "=&+"}}}, ParameterCase{"x=a=b", {{"x", "a=b"}}},
                      ParameterCase{"flag", {{"flag", ""}}}, ParameterCase{"empty=", {{"empty", ""}}},
                      ParameterCase{"&&a=1&", {{"a", "1"}}}, ParameterCase{"bad=%zz%4", {{"bad", "%zz%4"}}},
                      ParameterCase{"end=%", {{"end", "%"}}}, ParameterCase{"n%41me=v", {{"nAme", "v"}}},
                      ParameterCase{"nul=%00", {{"nul", std::string(1, '\0')}}}));

// The same text is parsed twice and differs only in the flag, which decides how find compares
// names. The last check shows that a form keeps the name as it was sent.
TEST(ParameterNames, AQueryFindsNamesWithoutCaseAndAFormOnlyExactly) {
  const Parameters query = parseParameters("pOSITION=5&clienttransactionid=9", true);
  EXPECT_EQ(query.find("Position"), "5");
  EXPECT_EQ(query.find("ClientTransactionID"), "9");
  const Parameters form = parseParameters("pOSITION=5&clienttransactionid=9", false);
  EXPECT_EQ(form.find("Position"), std::nullopt);
  EXPECT_EQ(form.find("ClientTransactionID"), std::nullopt);
  EXPECT_EQ(form.find("pOSITION"), "5");
}

// An absent text and an empty one are separate inputs, though both must give 0.
struct NumberCase {
  std::optional<std::string> text;
  std::uint32_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << (c.text ? '"' + *c.text + '"' : std::string("absent"));
}

class TransactionNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Invalid input gives 0 and not an error, so a caller cannot tell it from a number sent as 0.
TEST_P(TransactionNumberTest, IsAnUnsigned32BitDecimalOrZero) {
  EXPECT_EQ(transactionNumber(GetParam().text), GetParam().expected);
}

// 4294967295 is the largest 32-bit value. 4294967296 would become 0 by wrapping as well, so the
// twenty-digit row is the one that tells refusal from wrapping: its wrapped value would be odd and
// so not 0. Signs, spaces and the 0x prefix are refused, but leading zeros are allowed: 007 gives
// 7.
INSTANTIATE_TEST_SUITE_P(Numbers, TransactionNumberTest,
                         ::testing::Values(NumberCase{std::nullopt, 0}, NumberCase{"", 0},
                                           NumberCase{"abc", 0}, NumberCase{"-1", 0}, NumberCase{"+5", 0},
                                           NumberCase{" 5", 0}, NumberCase{"5 ", 0}, NumberCase{"1.5", 0},
                                           NumberCase{"0x10", 0}, NumberCase{"4294967296", 0},
                                           NumberCase{"99999999999999999999", 0},
                                           NumberCase{"4294967295", 4294967295u}, NumberCase{"0", 0},
                                           NumberCase{"007", 7}, NumberCase{"123", 123}));

// Everything from the semicolon on is dropped, outer spaces are trimmed and the rest becomes lower
// case, so callers can compare with a plain lower case name. Empty input stays empty.
TEST(MediaType, DropsParametersSpacesAndCase) {
  EXPECT_EQ(mediaType("Application/X-WWW-Form-URLEncoded; charset=UTF-8"),
            "application/x-www-form-urlencoded");
  EXPECT_EQ(mediaType(" text/plain "), "text/plain");
  EXPECT_EQ(mediaType(""), "");
}

// A request counts in `complete` once its body has arrived too; `inside` is true when one has
// begun but not finished, and also after a refusal. In the pipelined row the GET and the PUT with
// body x are complete, and the trailing GET has begun a third, hence 2 and true.
struct ScanCase {
  const char* name;
  std::string stream;
  Refusal refusal;
  std::size_t complete;
  bool inside;
};

// Prints the name alone, since the streams hold line ends and a control byte that would garble the
// output.
void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << c.name;
}

// The head limit counts the request line, headers and closing blank line. In the row at the limit
// that is 5 + 40 + 11 bytes of request line, 6 of header and 2 of blank line, exactly 64; one more
// letter in the target is refused.
constexpr RequestLimits smallLimits{64, 10};

// Bundles the three observations so that one EXPECT_EQ compares them all and a failure shows them
// together.
struct ScanResult {
  Refusal refusal;
  std::size_t complete;
  bool inside;
  bool operator==(const ScanResult&) const = default;
};

// The refusal is printed as its number, because a scoped enumeration has no stream output of its
// own.
std::ostream& operator<<(std::ostream& out, const ScanResult& r) {
  return out << "refusal " << static_cast<int>(r.refusal) << ", complete " << r.complete << ", inside "
             << r.inside;
}

// Starts a new scanner on each call, so no state leaks from one cut to the next.
ScanResult scanned(const std::vector<std::string>& pieces) {
  RequestScanner scanner(smallLimits);
  Refusal refusal = Refusal::none;
  // Keeps the verdict of the last feed only. An earlier refusal still shows, because a scanner
  // that has refused must go on refusing, as the row "refusal sticks" demands.
  for (const std::string& piece : pieces) refusal = scanner.feed(piece);
  return {refusal, scanner.requestsComplete(), scanner.insideRequest()};
}

class ScannerTest : public ::testing::TestWithParam<ScanCase> {};

// The verdict may not depend on where the network cut the stream: whole, at every single cut, and byte by
// byte.
TEST_P(ScannerTest, GivesTheSameVerdictInEveryCut) {
  const ScanCase& c = GetParam();
  const ScanResult expected{c.refusal, c.complete, c.inside};
  EXPECT_EQ(scanned({c.stream}), expected);
  // Runs from 1 to size - 1, so both pieces hold at least one byte; an empty stream skips the
  // loop.
  for (std::size_t cut = 1; cut < c.stream.size(); ++cut) {
    EXPECT_EQ(scanned({c.stream.substr(0, cut), c.stream.substr(cut)}), expected) << "cut at " << cut;
  }
  std::vector<std::string> bytes;
  // Builds a string of one copy of the byte. For an empty stream the list stays empty and feed is
  // not called at all.
  for (char byte : c.stream) bytes.emplace_back(1, byte);
  EXPECT_EQ(scanned(bytes), expected);
}

// smallLimits: a head of 64 bytes, a body of 10.
INSTANTIATE_TEST_SUITE_P(
    Streams, ScannerTest,
    ::testing::Values(
        ScanCase{"nothing", "", Refusal::none, 0, false},
        ScanCase{"blank lines only", "\r\n\r\n \t", Refusal::none, 0, false},
        ScanCase{"one GET", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", Refusal::none, 1, false},
        ScanCase{"bare line feeds", "GET /a HTTP/1.1\nHost: x\n\n", Refusal::none, 1, false},
        ScanCase{"no headers", "GET /a HTTP/1.0\r\n\r\n", Refusal::none, 1, false},
        ScanCase{"half a head", "GET /a HTTP/1.1\r\nHost: x\r\n", Refusal::none, 0, true},
        ScanCase{"PUT with its body", "PUT /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", Refusal::none, 1,
                 false},
        ScanCase{"PUT waiting for its body", "PUT /a HTTP/1.1\r\ncontent-length: 3\r\n\r\nab", Refusal::none,
                 0, true},
        ScanCase{"two pipelined, a CR LF between",
                 "GET /a HTTP/1.1\r\n\r\n\r\nPUT /b HTTP/1.1\r\nContent-Length: 1\r\n\r\nxGET", Refusal::none,
                 2, true},
        ScanCase{"body at its limit", "PUT /a HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789",
                 Refusal::none, 1, false},
        ScanCase{"body one over", "PUT /a HTTP/1.1\r\nContent-Length: 11\r\n\r\n", Refusal::bodyTooLarge, 0,
                 true},
        ScanCase{"body length of many digits",
                 "PUT /a HTTP/1.1\r\nContent-Length: 000000000000000000000000009\r\n\r\n", Refusal::none, 0,
                 true},
        ScanCase{"body length beyond any integer",
                 "PUT / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", Refusal::bodyTooLarge,
                 0, true},
        ScanCase{"head at its limit", "GET /" + std::string(40, 'a') + " HTTP/1.1\r\nA: b\r\n\r\n",
                 Refusal::none, 1, false},
        ScanCase{"head one over", "GET /" + std::string(41, 'a') + " HTTP/1.1\r\nA: b\r\n\r\n",
                 Refusal::headTooLarge, 0, true},
        ScanCase{"chunked", "PUT /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Refusal::bodyChunked, 0,
                 true},
        ScanCase{"identity transfer coding", "PUT /a HTTP/1.1\r\ntransfer-encoding: identity\r\n\r\n",
                 Refusal::bodyChunked, 0, true},
        ScanCase{"lengths that differ", "PUT / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
                 Refusal::malformed, 0, true},
        ScanCase{"lengths that agree", "PUT / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
                 Refusal::none, 1, false},
        ScanCase{"length not a number", "PUT / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Refusal::malformed, 0,
                 true},
        ScanCase{"empty length", "PUT / HTTP/1.1\r\nContent-Length:\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"space before the colon", "GET / HTTP/1.1\r\nContent-Length : 5\r\n\r\n", Refusal::malformed,
                 0, true},
        ScanCase{"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"no version", "GET /\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"two spaces", "GET  / HTTP/1.1\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"control byte in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"bad version", "GET / HTTQ/1.1\r\n\r\n", Refusal::malformed, 0, true},
        ScanCase{"refusal sticks", "GARBAGE\r\n\r\nGET / HTTP/1.1\r\n\r\n", Refusal::malformed, 0, true}));

// Request lines queue up inside the scanner until taken, and the target keeps its query.
TEST(ScannerRequestLines, AreTakenInTheOrderTheRequestsCompleted) {
  RequestScanner scanner;
  // The PUT's head is whole here, but its two body bytes are not, so just the GET can be taken.
  scanner.feed("GET /a?x=1 HTTP/1.1\r\n\r\nPUT /b HTTP/1.1\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(scanner.takeRequestLine(), (RequestLine{"GET", "/a?x=1"}));
  EXPECT_EQ(scanner.takeRequestLine(), std::nullopt) << "the PUT's body has not come yet";
  // One feed ends the PUT with "ok" and carries all of the DELETE, so the scanner must find the
  // border in mid-piece and queue two lines.
  scanner.feed("okDELETE /c HTTP/1.1\r\n\r\n");
  EXPECT_EQ(scanner.takeRequestLine(), (RequestLine{"PUT", "/b"}));
  EXPECT_EQ(scanner.takeRequestLine(), (RequestLine{"DELETE", "/c"}));
  EXPECT_EQ(scanner.takeRequestLine(), std::nullopt);
}

// Uses the default constructor, unlike the table above, and tries each limit exactly and one byte
// over.
TEST(ScannerLimits, AreEightAndSixteenKibibytesUnlessTold) {
  RequestScanner scanner;
  const std::string head = "PUT / HTTP/1.1\r\nContent-Length: 16384\r\nX: ";
  const std::string end = "\r\n\r\n";
  // The filler makes head, filler and end add up to 8192 bytes, which is still accepted.
  EXPECT_EQ(scanner.feed(head + std::string(8192 - head.size() - end.size(), 'a') + end), Refusal::none);
  // The announced 16384 body bytes come in a feed of their own and complete the request.
  EXPECT_EQ(scanner.feed(std::string(16384, 'b')), Refusal::none);
  EXPECT_EQ(scanner.requestsComplete(), 1u);
  // The announced length is enough for a refusal; no body byte has been sent.
  EXPECT_EQ(RequestScanner().feed("PUT / HTTP/1.1\r\nContent-Length: 16385\r\n\r\n"), Refusal::bodyTooLarge);
  EXPECT_EQ(RequestScanner().feed(head + std::string(8192 - head.size() - end.size() + 1, 'a') + end),
            Refusal::headTooLarge);
}

}  // namespace
}  // namespace merovan::alpaca
