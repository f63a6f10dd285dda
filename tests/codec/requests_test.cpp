// Which reply answers each request, and the order of the read-out, written out as the controller speaks.
#include "codec/requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merovan::codec {
namespace {

// The reply's code can differ from the request's: ":F8ASKS0#" is answered by F8 but ":F8ASKS1#" by
// F4. The whole frame has to match, so ":F6ASKP0" without its hash finds no reply.
TEST(RequestTableTest, EachRequestIsAnsweredByItsReplyAndOtherFramesByNone) {
  const std::vector<std::pair<std::string, std::string>> pairs{
      {":F6ASKP0#", "F6"}, {":F5ASKT0#", "F5"}, {":F8ASKS0#", "F8"}, {":F8ASKS1#", "F4"}, {":FEASKGR#", "FE"},
      {":F7ASKC0#", "F7"}, {":FGSPMAX#", "FG"}, {":FHSPMIN#", "FH"}, {":FLSPCOM#", "FL"}, {":FMDESCR#", "FM"},
      {":FNFIRMW#", "FN"}, {":FVERSIO#", "FV"}, {":FIDCODE#", "FI"}};
  for (const auto& [frame, code] : pairs) {
    const std::optional<ReplyForm> reply = replyToRequest(frame);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(reply) << frame;
    EXPECT_EQ(reply->code, code) << frame;
  }
  for (const char* frame : {":F1MUP00#", ":F3STOP0#", ":FFPOWER#", ":F8ASKS2#", ":F6ASKP0", ""})
    EXPECT_FALSE(replyToRequest(frame)) << frame;
}

// An exact payload wins; otherwise the code alone decides. '8' with "ASKS1" finds its own request,
// while '8' with "ASKS2" or an empty payload falls back to ":F8ASKS0#".
TEST(RequestTableTest, ACommandIsAnsweredByItsExactRequestOrElseTheFirstOfItsCode) {
  struct Case {
    char code;
    std::string_view payload;
    std::string_view frame;  // of the request it is taken for
  };
  for (const auto& [code, payload, frame] :
       {Case{'6', "ASKP0", ":F6ASKP0#"}, Case{'8', "ASKS0", ":F8ASKS0#"}, Case{'8', "ASKS1", ":F8ASKS1#"},
        Case{'8', "ASKS2", ":F8ASKS0#"}, Case{'8', "", ":F8ASKS0#"}, Case{'6', "ASKS1", ":F6ASKP0#"},
        Case{'I', "DCODE", ":FIDCODE#"}, Case{'V', "XXXXX", ":FVERSIO#"}}) {
    const std::optional<Request> request = requestForCommand(code, payload);
    ASSERT_TRUE(request) << code << payload;
    EXPECT_EQ(request->frame, frame) << code << payload;
  }
  // The fallback needs a code that has a request. "ASKP0" is a real payload of '6' but rescues
  // none of these, and 'g' does not pass for 'G'.
  for (const char code : {'1', '3', '9', 'F', 'C', 'g', 'S', 'P', '#', ':'})
    EXPECT_FALSE(requestForCommand(code, "ASKP0")) << code;
}

// Comparing whole vectors checks the order and the count of eight together.
TEST(RequestTableTest, TheReadoutAsksInTheWindowsOrderAndEndsWithTheMaximumTravel) {
  std::vector<std::string> frames;
  for (const Request& request : readoutRequests) frames.emplace_back(request.frame);
  EXPECT_EQ(frames, (std::vector<std::string>{":FHSPMIN#", ":FNFIRMW#", ":FMDESCR#", ":FLSPCOM#", ":FGSPMAX#",
                                              ":F7ASKC0#", ":FEASKGR#", ":F8ASKS1#"}));
}

}  // namespace
}  // namespace merovan::codec
