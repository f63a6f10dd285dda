// Which reply answers each request, and the order of the read-out, written out as the controller speaks.
#include "codec/requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merovan::codec {
namespace {

TEST(RequestTableTest, EachRequestIsAnsweredByItsReplyAndOtherFramesByNone) {
  const std::vector<std::pair<std::string, std::string>> pairs{
      {":F6ASKP0#", "F6"}, {":F5ASKT0#", "F5"}, {":F8ASKS0#", "F8"}, {":F8ASKS1#", "F4"}, {":FEASKGR#", "FE"},
      {":F7ASKC0#", "F7"}, {":FGSPMAX#", "FG"}, {":FHSPMIN#", "FH"}, {":FLSPCOM#", "FL"}, {":FMDESCR#", "FM"},
      {":FNFIRMW#", "FN"}, {":FVERSIO#", "FV"}, {":FIDCODE#", "FI"}};
  for (const auto& [frame, code] : pairs) {
    const std::optional<ReplyForm> reply = replyToRequest(frame);
    ASSERT_TRUE(reply) << frame;
    EXPECT_EQ(reply->code, code) << frame;
  }
  for (const char* frame : {":F1MUP00#", ":F3STOP0#", ":FFPOWER#", ":F8ASKS2#", ":F6ASKP0", ""})
    EXPECT_FALSE(replyToRequest(frame)) << frame;
}

TEST(RequestTableTest, TheReadoutAsksInTheWindowsOrderAndEndsWithTheMaximumTravel) {
  std::vector<std::string> frames;
  for (const Request& request : readoutRequests) frames.emplace_back(request.frame);
  EXPECT_EQ(frames, (std::vector<std::string>{":FHSPMIN#", ":FNFIRMW#", ":FMDESCR#", ":FLSPCOM#", ":FGSPMAX#",
                                              ":F7ASKC0#", ":FEASKGR#", ":F8ASKS1#"}));
}

}  // namespace
}  // namespace merovan::codec
