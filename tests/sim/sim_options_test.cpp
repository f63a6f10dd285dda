// The command line: each option sets what it says, wrong values are named, --help documents them all.
#include <gtest/gtest.h>

#include <functional>

#include "sim_options.h"

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

// The tests run tables of command lines through parseSimOptions, which returns either the filled
// options or a complaint as text. Rows expected to succeed carry a check on the resulting options,
// and rows expected to fail carry the start of the complaint. A last test compares the help text
// with the list of option names.
struct OptionCase {
  std::vector<std::string> arguments;
  std::function<bool(const SimOptions&)> holds;
};

TEST(SimOptions, EachOptionSetsItsField) {
  // The empty first row pins the defaults: no files, no device, and the port registered. Values
  // are given both as a separate argument and after '='. Seconds become milliseconds, so 2.5 must
  // arrive as 2500 ms.
  const OptionCase cases[] = {
      {{}, [](const SimOptions& o) { return !o.stateFile && !o.logFile && !o.device && o.registerPort; }},
      {{"--help"}, [](const SimOptions& o) { return o.showHelp && !o.showVersion; }},
      {{"--version"}, [](const SimOptions& o) { return o.showVersion && !o.showHelp; }},
      {{"--state", "a.state"}, [](const SimOptions& o) { return o.stateFile == "a.state"; }},
      {{"--log=a.log"}, [](const SimOptions& o) { return o.logFile == "a.log"; }},
      {{"--device", "/dev/ttyUSB1"}, [](const SimOptions& o) { return o.device == "/dev/ttyUSB1"; }},
      {{"--no-register"}, [](const SimOptions& o) { return !o.registerPort; }},
      {{"--identity", "ABC"}, [](const SimOptions& o) { return o.identityCode == "ABC"; }},
      {{"--seed", "42"}, [](const SimOptions& o) { return o.seed == 42; }},
      {{"--temperature", "-3.5"}, [](const SimOptions& o) { return o.temperature.startC == -3.5; }},
      {{"--drift=1.25"}, [](const SimOptions& o) { return o.temperature.driftCPerHour == 1.25; }},
      {{"--no-sensor"}, [](const SimOptions& o) { return !o.temperature.sensorPresent; }},
      {{"--silent"}, [](const SimOptions& o) { return o.faults.silent; }},
      {{"--no-max-travel"}, [](const SimOptions& o) { return o.faults.withholdMaxTravel; }},
      {{"--garbage", "5"}, [](const SimOptions& o) { return o.faults.garbagePerSecond == 5; }},
      {{"--cut-short"}, [](const SimOptions& o) { return o.faults.cutShort; }},
      {{"--letters"}, [](const SimOptions& o) { return o.faults.lettersInNumbers; }},
      {{"--out-of-range"}, [](const SimOptions& o) { return o.faults.outOfRange; }},
      {{"--fault-codes", "F6,FG"},
       [](const SimOptions& o) {
         // The list is split at its commas and kept as a set, so the order of the codes does not
         // matter.
         return o.faults.faultyCodes == std::set<std::string>{"F6", "FG"};
       }},
      {{"--slow", "40"}, [](const SimOptions& o) { return o.faults.characterInterval == 40ms; }},
      {{"--hang-up-after", "2.5"}, [](const SimOptions& o) { return o.faults.hangUpAfter == 2500ms; }},
      {{"--hang-up-on", ":F1MUP00#", "--hang-up-on=:FC"},
       [](const SimOptions& o) {
         // Repeating the option adds another start instead of replacing the first, and the order
         // is kept. The timed hang-up must stay unset, as the two option names begin alike.
         return o.faults.hangUpOn == std::vector<std::string>{":F1MUP00#", ":FC"} && !o.faults.hangUpAfter;
       }},
  };
  for (const auto& [arguments, holds] : cases) {
    const auto parsed = parseSimOptions(arguments);
    // The assertion has to end the test here, because the next check takes the options out of the
    // result and would throw if it held a complaint. The complaint itself is read only when the
    // assertion fails.
    ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed))
        << (arguments.empty() ? "" : arguments[0]) << ": " << std::get<std::string>(parsed);
    EXPECT_TRUE(holds(std::get<SimOptions>(parsed))) << (arguments.empty() ? "(none)" : arguments[0]);
  }
}

TEST(SimOptions, WrongArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view complaintStart;
  };
  // Several rows sit just past a rule: 0 is one below the smallest garbage rate, and THIRTEENCHARS
  // is one character over the twelve allowed. A bare :F is refused as a start although it has the
  // right form, since every frame begins with it. In F6,F3 one wrong code is enough to refuse the
  // whole list.
  for (const auto& [arguments, complaintStart] : {
           Case{{"--bogus"}, "unknown option --bogus"},
           Case{{"--state"}, "--state needs a value"},
           Case{{"--silent=yes"}, "--silent takes no value"},
           Case{{"--garbage", "0"}, "--garbage needs a whole number from 1 to 1000"},
           Case{{"--garbage", "5x"}, "--garbage needs a whole number"},
           Case{{"--slow", "-1"}, "--slow needs a whole number"},
           Case{{"--temperature", "1,5"}, "--temperature needs a number"},
           Case{{"--hang-up-after", "soon"}, "--hang-up-after needs a number"},
           Case{{"--hang-up-on", "F1MUP00#"}, "--hang-up-on needs the start of a frame"},
           Case{{"--hang-up-on", ":F"}, "--hang-up-on needs the start of a frame"},
           Case{{"--identity", "THIRTEENCHARS"}, "--identity needs 1 to 12 characters"},
           Case{{"--fault-codes", "6,G"}, "--fault-codes needs reply codes"},
           Case{{"--fault-codes", "F6,F3"}, "--fault-codes needs reply codes"},  // a request's code
           Case{{"--fault-codes", "FX"}, "--fault-codes needs reply codes"},
           Case{{"stray"}, "unknown option stray"},
       }) {
    const auto parsed = parseSimOptions(arguments);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << arguments[0];
    // Only the start is compared, so a row can stop before the details, as the one for 5x does by
    // leaving out the range.
    EXPECT_TRUE(std::get<std::string>(parsed).starts_with(complaintStart)) << std::get<std::string>(parsed);
  }
}

TEST(SimOptions, HelpDocumentsEveryOption) {
  const auto help = simHelpText();
  // The names come from the program's own list, so an option added there without help text fails
  // here. The two spaces before the name and the one after it mean that a longer name starting the
  // same way, or a mention within a sentence, does not count as its entry.
  for (const auto& name : simOptionNames())
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
}

}  // namespace
}  // namespace merovan::sim
