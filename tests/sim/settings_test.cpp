// Setting writes change what the controller reports; ":FFPOWER#" keeps them in the state file for the
// next run; values outside their range are refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "codec/frames.h"
#include "controller_harness.h"
#include "state_file.h"

namespace merovan::sim::testing {
namespace {

// A state file path in a folder of its own, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, which is why the pattern is a modifiable
    // string and is copied to path_ only after the call succeeds.
    std::string pattern = (std::filesystem::temp_directory_path() / "merovan-sim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The write goes out first and must bring no answer; the request then has to bring exactly the
// reply.
struct WriteCase {
  std::string_view write;
  std::string_view request;
  std::string_view reply;
};

// Compensation is written as model, coefficient, switch (4, 100, 2) but reported as coefficient,
// switch, model (100, 2, 4). At gear ratio 0.20940, 1234 steps make 258.4, reported as 258. The
// slew rates 350 and 1000 and the ramps 1500 and 3000 are the ends of their ranges, so both ends
// must be accepted.
constexpr WriteCase writeCases[] = {
    {":F041002#", ":F7ASKC0#", ":F710024#"},  // model 4, coefficient 0.100, compensation on
    {":F000000#", ":F7ASKC0#", ":F700000#"},
    {":FD20940#", ":FEASKGR#", ":FE20940#"},
    {":FD20940#", ":F6ASKP0#", ":F600258#"},  // 1234 steps at the new gear ratio
    {":FC0014323#", ":F8ASKS1#", ":F40014323#"},
    {":Fg00350#", ":FGSPMAX#", ":FG00350#"},
    {":Fg01000#", ":FGSPMAX#", ":FG01000#"},
    {":Fh01500#", ":FHSPMIN#", ":FH01500#"},
    {":Fh03000#", ":FHSPMIN#", ":FH03000#"},
    {":Fl35000#", ":FLSPCOM#", ":FL3#"},
    {":FmFocuser Unit 1 #", ":FMDESCR#", ":FMFocuser Unit 1 #"},
    {":Fma:b#c          #", ":FMDESCR#", ":FMa:b#c          #"},  // delimiters inside the text are kept
};

TEST(SettingWrites, EachWriteChangesWhatIsReported) {
  for (const auto& [write, request, reply] : writeCases) {
    // A new controller for each row keeps one write from hiding the failure of another, since
    // several rows write the same setting.
    ControllerHarness harness;
    EXPECT_EQ(harness.ask(write), "") << write;
    EXPECT_EQ(harness.ask(request), reply) << write;
  }
}

// The values 349, 1001, 1499 and 3001 lie one step outside the accepted ends. Comparing the whole
// state also catches a refused write that changes some other setting.
TEST(SettingWrites, ValuesOutsideTheirRangeAreRefusedAndChangeNothing) {
  for (std::string_view write :
       {":Fg00200#", ":Fg00349#", ":Fg01001#", ":Fh01499#", ":Fh03001#", ":Fh00000#"}) {
    ControllerHarness harness;
    const auto before = harness.controller.state();
    harness.ask(write);
    EXPECT_EQ(harness.controller.state(), before) << write;
    const auto log = harness.controller.takeLog();
    // A refused frame leaves a single entry, marked Refused, with no separate Received entry
    // beside it.
    ASSERT_EQ(log.size(), 1u) << write;
    EXPECT_EQ(log[0].kind, LogEntry::Kind::Refused) << write;
  }
}

// The position starts at 1234, so a limit of 1000 pulls it down at once, and the jog up afterwards
// finds no room to move.
TEST(SettingWrites, ASmallerMaximumTravelPullsThePositionIn) {
  ControllerHarness harness;
  harness.ask(":FC0001000#");
  EXPECT_EQ(harness.ask(":F8ASKS0#"), ":F80001000#");
  harness.ask(":F1MUP00#");
  harness.runUntilStill();
  EXPECT_EQ(harness.position(), 1000);
}

TEST(SavedSettings, WriteSaveAndRestartKeepsEverySetting) {
  const TempFolder folder;
  const auto stateFile = folder.file("unit1.state");
  ControllerSetup setup;  // fresh, as on a first run without a state file
  ASSERT_EQ(loadStateFile(stateFile, setup.state), LoadResult::Missing);

  ControllerHarness first(setup);
  first.ask(":F031502#:FD12345#:FC0012000#:Fg00777#:Fh02222#:Fl05000#" +
            codec::descriptionFrame("Saved scope") + ":F90003000#");
  // The go-to must finish before the save, or the saved position would be somewhere short of 3000.
  first.runUntilStill();
  first.ask(":FFPOWER#");
  // The controller only hands over the state to be saved; writing the file is left to the caller,
  // and taking the request clears it.
  const auto saved = first.controller.takeSaveRequest();
  ASSERT_TRUE(saved);
  EXPECT_FALSE(first.controller.takeSaveRequest()) << "one save per :FFPOWER#";
  ASSERT_TRUE(saveStateFile(stateFile, *saved));

  ControllerSetup restart;
  ASSERT_EQ(loadStateFile(stateFile, restart.state), LoadResult::Loaded);
  ControllerHarness second(restart);
  const std::string allRequests = ":F7ASKC0#:FEASKGR#:F8ASKS1#:FGSPMAX#:FHSPMIN#:FLSPCOM#:FMDESCR#:F8ASKS0#";
  // The number of temperature samples is written as 05000 but reported as its first digit, 0.
  EXPECT_EQ(second.ask(allRequests), ":F715023#:FE12345#:F40012000#:FG00777#:FH02222#:FL0#:FM" +
                                         codec::descriptionField("Saved scope") + "#:F80003000#");
}

TEST(SavedSettings, WithoutSaveNothingIsKept) {
  ControllerHarness harness;
  harness.ask(":Fg00777#:F3STOP0#:F6ASKP0#");
  EXPECT_FALSE(harness.controller.takeSaveRequest());
}

TEST(StateFile, FormatsAndParsesBackEveryField) {
  auto state = distinctSetup().state;
  state.settings.compensationOn = true;
  // These 15 characters include a quote, a backslash, a control byte and a trailing space, each of
  // which a careless text format could lose.
  state.settings.description = "q\"uo\\te \x01 ends ";
  EXPECT_EQ(parseStateFile(formatStateFile(state)), state);
}

TEST(StateFile, RefusesFilesThatAreNotWhole) {
  const std::string good = formatStateFile(ControllerState{});
  // Each call changes a fresh copy of the good text, so a row has one defect only. If the searched
  // text is absent, replace throws, so a changed file format cannot leave a row testing an
  // unaltered file.
  const auto replaced = [&good](std::string_view from, std::string_view to) {
    auto text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const auto& text : {
           replaced("slew-rate 500\n", ""),                     // a key missing
           good + "model 2\n",                                  // a key twice
           replaced("slew-rate 500", "slew-rate 200"),          // out of range
           replaced("slew-rate 500", "slew-rate fast"),         // not a number
           replaced("compensation off", "compensation maybe"),  // neither on nor off
           replaced("\"Simulator      \"", "\"too short\""),    // not 15 characters
           replaced("position 7161", "position 99999"),         // beyond the maximum travel
           good + "colour blue\n",                              // unknown key
           std::string{},                                       // empty
       }) {
    EXPECT_FALSE(parseStateFile(text)) << text;
  }
}

TEST(StateFile, AnUnreadableFileIsReportedAndLeavesTheSettings) {
  const TempFolder folder;
  const auto path = folder.file("broken.state");
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // it is loaded.
  std::ofstream(path) << "position twelve\n";
  ControllerState state;
  EXPECT_EQ(loadStateFile(path, state), LoadResult::Unreadable);
  // A failed load must leave the state untouched, not half filled.
  EXPECT_EQ(state, ControllerState{});
}

}  // namespace
}  // namespace merovan::sim::testing
