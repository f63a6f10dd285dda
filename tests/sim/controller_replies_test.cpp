// Each request frame gets exactly one reply of the program's form and length, built from the
// controller's settings; frames without a reply are never answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "codec/reply_table.h"
#include "controller_harness.h"

namespace merovan::sim::testing {
namespace {

// The table of these pairs drives two tests: one compares whole replies, the other only their
// length. Both strings are complete frames, with the ':' and the '#'.
struct RequestCase {
  std::string_view request;
  std::string_view reply;
};

// With distinctSetup(): position 1234 steps at 0.5 hundredths of a millimetre per step is 617.
constexpr RequestCase requestCases[] = {
    {":F6ASKP0#", ":F600617#"},   {":F8ASKS0#", ":F80001234#"}, {":F8ASKS1#", ":F40020000#"},
    {":F7ASKC0#", ":F725003#"},   {":FEASKGR#", ":FE50000#"},   {":FGSPMAX#", ":FG00720#"},
    {":FHSPMIN#", ":FH02500#"},   {":FLSPCOM#", ":FL1#"},       {":FMDESCR#", ":FMNorth scope    #"},
    {":FVERSIO#", ":FV1311207#"}, {":FNFIRMW#", ":FN3052304#"}, {":FIDCODE#", ":FIID1234567890#"},
};

// The data length the program reads for `code`.
std::size_t dataLengthRead(std::string_view code) {
  // The expectation records an unknown code but does not end the function, so the return below
  // still has to check `form` before reading it.
  const std::optional<codec::ReplyForm> form = codec::findReplyForm(code);
  EXPECT_TRUE(form) << code;
  // The last position is inclusive, hence the + 1: data at positions p to p + 4 is five characters
  // long.
  return form ? form->lastDataPosition - codec::firstDataPosition + 1 : 0;
}

TEST(ControllerReplies, EachRequestGetsItsReplyFromTheSettings) {
  for (const auto& [request, reply] : requestCases) {
    // A new harness for each request, so that any output after the first reply can only come from
    // this request.
    ControllerHarness harness;
    EXPECT_EQ(harness.ask(request), reply) << request;
    EXPECT_EQ(harness.advance(10s), "") << "a second answer to " << request;
  }
}

// A first run without a state file: the factory defaults, the motion profile in the middle of its ranges,
// and the focuser half-way along its travel.
TEST(ControllerReplies, AFreshControllerReportsTheFactoryDefaultsAndItsOwnMotionProfile) {
  ControllerHarness fresh{ControllerSetup{}};
  // Eight frames arrive in one call and the replies come back joined in the same order. The last
  // one is half the travel in whole steps: 14323 / 2 gives 7161.
  EXPECT_EQ(fresh.ask(":F7ASKC0#:FEASKGR#:F8ASKS1#:FGSPMAX#:FHSPMIN#:FLSPCOM#:FMDESCR#:F8ASKS0#"),
            ":F710001#:FE20940#:F40014323#:FG00500#:FH02000#:FL2#:FMSimulator      #:F80007161#");
}

TEST(ControllerReplies, EveryReplyHasTheDataLengthTheProgramReads) {
  ControllerHarness harness;
  for (const auto& [request, reply] : requestCases) {
    const auto sent = harness.ask(request);
    // Stops before `front()` is called on an empty string and before the unsigned `size() - 4` can
    // wrap round.
    ASSERT_GE(sent.size(), 4u) << request;
    EXPECT_EQ(sent.front(), ':');
    EXPECT_EQ(sent.back(), '#');
    // The four characters taken off are ':', the two of the code and '#': ":F600617#" has 9
    // characters, so 5 of data.
    EXPECT_EQ(sent.size() - 4, dataLengthRead(sent.substr(1, 2))) << sent;
  }
  // The temperature varies from reading to reading, so it has no fixed reply in `requestCases`,
  // and only its length is compared here.
  const auto temperature = harness.ask(":F5ASKT0#");
  EXPECT_EQ(temperature.size() - 4, dataLengthRead("F5")) << temperature;
}

TEST(ControllerReplies, PositionIsStepsTimesGearRatioRoundedAndKeptToFiveDigits) {
  struct Case {
    std::int64_t steps;
    int gearRatio;
    std::string_view reply;
  };
  // 14323 * 0.2094 is 2999.24 and gives 2999, while 7161 * 0.2094 is 1499.51 and gives 1500, which
  // cutting off the fraction would miss. 9999999 steps at 0.99999 need seven digits and are held
  // at 99999.
  for (const auto& [steps, gearRatio, reply] :
       {Case{14323, 20940, ":F602999#"}, Case{7161, 20940, ":F601500#"}, Case{0, 20940, ":F600000#"},
        Case{9999999, 99999, ":F699999#"}, Case{5000, 0, ":F600000#"}}) {
    auto setup = distinctSetup();
    // Raises the travel above the 20000 of `distinctSetup()`, so that the largest position still
    // lies within it.
    setup.state.settings.maxTravelSteps = 9999999;
    setup.state.positionSteps = steps;
    setup.state.settings.gearRatioHundredThousandths = gearRatio;
    ControllerHarness harness(setup);
    EXPECT_EQ(harness.ask(":F6ASKP0#"), reply) << steps << " steps at " << gearRatio;
  }
}

TEST(ControllerReplies, TemperatureIsSignAndFourDigitsOfHundredthsNearTheAir) {
  for (const double startC : {21.5, -5.25, 0.0}) {
    auto setup = distinctSetup();
    setup.temperature.startC = startC;
    ControllerHarness harness(setup);
    const auto reply = harness.ask(":F5ASKT0#");
    // The indexing and `substr` calls below rely on this length: ':', two characters of code, a
    // sign, four digits and '#'.
    ASSERT_EQ(reply.size(), 9u) << reply;
    EXPECT_EQ(reply.substr(0, 3), ":F5");
    const char sign = reply[3];
    // Either sign is accepted for every start value, as a reading near 0.0 may fall on either side
    // of zero.
    EXPECT_TRUE(sign == '+' || sign == '-') << reply;
    EXPECT_TRUE(std::all_of(reply.begin() + 4, reply.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
        << reply;
    // The sign is applied apart from the digits: "-0525" is read as 525, then becomes -5.25.
    const double readC = (sign == '-' ? -1 : 1) * std::stoi(reply.substr(4, 4)) / 100.0;
    EXPECT_NEAR(readC, startC, 0.1) << reply;
  }
}

TEST(ControllerReplies, WithoutASensorTheTemperatureIsDashes) {
  auto setup = distinctSetup();
  setup.temperature.sensorPresent = false;
  ControllerHarness harness(setup);
  // Five dashes fill the same width as a sign and four digits, so the reply keeps its length.
  EXPECT_EQ(harness.ask(":F5ASKT0#"), ":F5-----#");
}

TEST(ControllerReplies, MoreSamplesGiveSteadierReadings) {
  // The spread of 200 readings of still air, for the smallest and the largest average.
  const auto spread = [](int sampleSetting) {
    auto setup = distinctSetup();
    setup.state.settings.sampleSetting = sampleSetting;
    // The clock is never moved and the drift is zero, so differences between readings come from
    // the noise of the readings alone.
    ControllerHarness harness(setup);
    int low = 9999, high = 0;
    for (int i = 0; i < 200; ++i) {
      // Leaves out the sign, which is harmless only because the air is at 21.5, far from zero.
      const int hundredths = std::stoi(harness.ask(":F5ASKT0#").substr(4, 4));
      low = std::min(low, hundredths);
      high = std::max(high, hundredths);
    }
    return high - low;
  };
  EXPECT_GT(spread(0), spread(3));
}

TEST(ControllerReplies, FramesWithoutAReplyAreNeverAnswered) {
  ControllerHarness harness;
  // One harness takes all the frames in turn, so each one meets the state left by those before it.
  for (std::string_view frame : {":F1MUP00#", ":F3STOP0#", ":F2MDOW0#", ":F3STOP0#", ":F90005000#",
                                 ":FA2000100#", ":FB0001000#", ":F041002#", ":FD20940#", ":FC0014323#",
                                 ":Fg00350#", ":Fh01500#", ":Fl25000#", ":FmFocuser Unit 1 #", ":FFPOWER#"}) {
    EXPECT_EQ(harness.ask(frame), "") << frame;
    // Gives a late answer time to appear, for instance one sent while a move is running.
    EXPECT_EQ(harness.advance(3s), "") << frame;
  }
}

TEST(ControllerReplies, MalformedFramesAndNoiseGetNoReplyButDoNotHideTheNextFrame) {
  struct Case {
    std::string_view bytes;
    std::string_view replies;
  };
  for (const auto& [bytes, replies] : {
           Case{":F6ASKP1#", ""},                      // not the word of the request
           Case{":F6ASKP0", ""},                       // not closed yet
           Case{":F6AS:F6ASKP0#", ":F600617#"},        // a ':' starts afresh
           Case{"noise:F8ASKS0#more", ":F80001234#"},  // bytes around a frame
           Case{":F6ASKP0X#:FLSPCOM#", ":FL1#"},       // no '#' after the payload
           Case{":f6ASKP0#", ""},                      // lower-case 'f'
           Case{":FXASKP0#", ""},                      // no such code
       }) {
    // A new harness for each case, so that the unclosed ":F6ASKP0" cannot run into the bytes of
    // the next one.
    ControllerHarness harness;
    EXPECT_EQ(harness.ask(bytes), replies) << bytes;
  }
}

TEST(ControllerReplies, FramesSplitAcrossReadsAreAnsweredOnTheirLastByte) {
  ControllerHarness harness;
  EXPECT_EQ(harness.ask(":F6A"), "");
  EXPECT_EQ(harness.ask("SKP"), "");
  // The first '#' completes the frame begun two calls earlier, and the same bytes carry a whole
  // second frame, so two replies come back together.
  EXPECT_EQ(harness.ask("0#:FGSPMAX#"), ":F600617#:FG00720#");
}

TEST(ControllerReplies, TheLogHoldsEachFrameReceivedAndEachReplyWithItsTime) {
  ControllerHarness harness;
  harness.advance(250ms);
  harness.ask("xx:F6ASKP0#");
  harness.advance(100ms);
  harness.ask(":F6ASKP9#:F3STOP0#");
  using Kind = LogEntry::Kind;
  // Entries stand in the order things happened, at 250 ms and then 250 + 100 = 350 ms. A request
  // leaves a Received and a Sent entry, a stop only a Received one, and the malformed frame a
  // single Malformed one.
  const std::vector<LogEntry> expected{
      {250ms, Kind::Skipped, "xx"},         {250ms, Kind::Received, ":F6ASKP0#"},
      {250ms, Kind::Sent, ":F600617#"},     {350ms, Kind::Malformed, ":F6ASKP9#"},
      {350ms, Kind::Received, ":F3STOP0#"},
  };
  EXPECT_EQ(harness.controller.takeLog(), expected);
}

}  // namespace
}  // namespace merovan::sim::testing
