// The simulator's command line.
#include "sim_options.h"

#include <cmath>
#include <functional>
#include <map>

#include "build_settings.h"
#include "codec/frames.h"
#include "codec/reply_table.h"
#include "core/number_rules.h"
#include "number_text.h"

namespace merovan::sim {
namespace {

using Setter = std::function<std::optional<std::string>(SimOptions&, const std::string&)>;

// Turns the argument list into a SimOptions by looking each option name up in one static table. A
// table entry says whether the option takes a value and holds the function that checks and stores
// it; flag, path, whole and decimal build such functions from a field or a small lambda. A setter
// returns std::nullopt on success or the tail of a complaint, which parseSimOptions puts after the
// option's name before it gives up. The help text is a literal of its own, so a new option or a
// changed range has to be entered both there and in the table.
struct OptionSpec {
  bool takesValue;
  Setter set;  // returns a complaint about the value, or nothing when it is taken
};

std::optional<double> decimalNumber(const std::string& text) {
  const auto value = core::parseNumber(text, '.');
  // A NaN compares false with both bounds, so it would slip through the range test in decimal if
  // it were not refused here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// The value is ignored: parseSimOptions has already refused one for an entry whose takesValue is
// false, and hands over an empty string.
Setter flag(std::function<void(SimOptions&)> apply) {
  return [apply](SimOptions& options, const std::string&) -> std::optional<std::string> {
    apply(options);
    return std::nullopt;
  };
}

// The pointer to member lets one factory serve the state, log and device options.
Setter path(std::optional<std::filesystem::path> SimOptions::*field) {
  return [field](SimOptions& options, const std::string& value) -> std::optional<std::string> {
    // "--state=" arrives here as an empty value. Only emptiness is checked; whether the path
    // exists or can be opened is not looked at.
    if (value.empty()) return "needs a file name";
    options.*field = value;
    return std::nullopt;
  };
}

// A whole number within low..high, handed to `apply`.
Setter whole(long low, long high, std::function<void(SimOptions&, long)> apply) {
  // Captures by copy, because the returned function is kept in the static table long after low,
  // high and apply have gone out of scope.
  return [=](SimOptions& options, const std::string& value) -> std::optional<std::string> {
    const auto number = parseWholeNumber<long>(value);
    // Both bounds are allowed. Text that does not parse and a number out of range get the same
    // answer, so "--garbage 0" gives "--garbage needs a whole number from 1 to 1000".
    if (!number || *number < low || *number > high) {
      return "needs a whole number from " + wholeNumberText(low) + " to " + wholeNumberText(high);
    }
    apply(options, *number);
    return std::nullopt;
  };
}

// `range` is the wording of the bounds for the complaint. Nothing ties it to low and high, so
// change the three together.
Setter decimal(double low, double high, std::string range, std::function<void(SimOptions&, double)> apply) {
  return [=](SimOptions& options, const std::string& value) -> std::optional<std::string> {
    const auto number = decimalNumber(value);
    if (!number || *number < low || *number > high) return "needs a number from " + range;
    apply(options, *number);
    return std::nullopt;
  };
}

std::optional<std::string> setFaultyCodes(SimOptions& options, const std::string& value) {
  // A repeated --fault-codes replaces the earlier list, unlike --hang-up-on, which adds to it.
  options.faults.faultyCodes.clear();
  std::string_view rest = value;
  while (!rest.empty()) {
    // For "F6,FG" the comma is at 2, so the code is "F6" and the rest "FG". The next search finds
    // no comma, and substr up to npos takes all that is left.
    const auto comma = rest.find(',');
    const auto code = rest.substr(0, comma);
    // An empty item has size 0 and is refused, as in "F6,,FG". A trailing comma passes, because
    // "F6," leaves an empty rest and the loop ends.
    if (code.size() != 2 || !codec::findReplyForm(code)) return "needs reply codes such as F6,FG";
    options.faults.faultyCodes.insert(std::string(code));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  // Reached with no codes only when the value itself is empty. Taking it would leave the same
  // empty set as not giving the option at all.
  if (options.faults.faultyCodes.empty()) return "needs reply codes such as F6,FG";
  return std::nullopt;
}

// Repeated, each adds a frame start; every frame begins with ":F", so a shorter start would pull the line
// on the first frame of all.
std::optional<std::string> addHangUpFrame(SimOptions& options, const std::string& value) {
  // The length test makes sure there is a character at index commandCodePosition. The closing '#'
  // is not asked for, since a start of a frame is enough.
  if (value.size() <= codec::commandCodePosition || !value.starts_with(codec::commandFrameStart))
    return "needs the start of a frame, such as :F1MUP00#";
  options.faults.hangUpOn.push_back(value);
  return std::nullopt;
}

// The table is built on the first call and lives until the program ends, so the reference and the
// iterators into it stay valid.
const std::map<std::string, OptionSpec>& optionSpecs() {
  using std::chrono::milliseconds;
  // Each whole-number range fits the type its lambda casts to. The seed stops at 4294967295, the
  // largest std::uint32_t, which needs a 64-bit long to hold it.
  static const std::map<std::string, OptionSpec> specs{
      {"--help", {false, flag([](SimOptions& o) { o.showHelp = true; })}},
      {"--version", {false, flag([](SimOptions& o) { o.showVersion = true; })}},
      {"--state", {true, path(&SimOptions::stateFile)}},
      {"--log", {true, path(&SimOptions::logFile)}},
      {"--device", {true, path(&SimOptions::device)}},
      {"--no-register", {false, flag([](SimOptions& o) { o.registerPort = false; })}},
      {"--identity",
       {true,
        [](SimOptions& o, const std::string& value) -> std::optional<std::string> {
          // size() counts bytes, so a character that takes several bytes in UTF-8 uses up more
          // than one of the 12.
          if (value.empty() || value.size() > 12) return "needs 1 to 12 characters";
          o.identityCode = value;
          return std::nullopt;
        }}},
      {"--seed",
       {true, whole(0, 4294967295L, [](SimOptions& o, long n) { o.seed = static_cast<std::uint32_t>(n); })}},
      {"--temperature",
       {true, decimal(-90, 90, "-90 to 90", [](SimOptions& o, double c) { o.temperature.startC = c; })}},
      {"--drift",
       {true,
        decimal(-20, 20, "-20 to 20", [](SimOptions& o, double c) { o.temperature.driftCPerHour = c; })}},
      {"--no-sensor", {false, flag([](SimOptions& o) { o.temperature.sensorPresent = false; })}},
      {"--silent", {false, flag([](SimOptions& o) { o.faults.silent = true; })}},
      {"--no-max-travel", {false, flag([](SimOptions& o) { o.faults.withholdMaxTravel = true; })}},
      {"--garbage",
       {true,
        whole(1, 1000, [](SimOptions& o, long n) { o.faults.garbagePerSecond = static_cast<int>(n); })}},
      {"--cut-short", {false, flag([](SimOptions& o) { o.faults.cutShort = true; })}},
      {"--letters", {false, flag([](SimOptions& o) { o.faults.lettersInNumbers = true; })}},
      {"--out-of-range", {false, flag([](SimOptions& o) { o.faults.outOfRange = true; })}},
      {"--fault-codes", {true, setFaultyCodes}},
      {"--slow",
       {true, whole(1, 60000, [](SimOptions& o, long n) { o.faults.characterInterval = milliseconds(n); })}},
      {"--hang-up-after",
       {true, decimal(0, 86400, "0 to 86400",
                      [](SimOptions& o, double s) {
                        // Rounds to the nearest millisecond: 2.5 becomes 2500 and 0.0004 becomes
                        // 0. The range check before it caps the result at 86400000.
                        o.faults.hangUpAfter = milliseconds(std::llround(s * 1000));
                      })}},
      {"--hang-up-on", {true, addHangUpFrame}},
  };
  return specs;
}

}  // namespace

// Parsing goes on after --help or --version, so a wrong argument behind them is still reported
// instead of the options being returned.
std::variant<SimOptions, std::string> parseSimOptions(const std::vector<std::string>& arguments) {
  SimOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--state=a=b" gives the name "--state" and the value "a=b".
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      // The value has to be copied out before the next line cuts the name short.
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto spec = optionSpecs().find(name);
    if (spec == optionSpecs().end()) return "unknown option " + arguments[i];
    // `value` is set even for "--silent=", where it is empty, so that form is refused too.
    if (!spec->second.takesValue && value) return name + " takes no value";
    if (spec->second.takesValue && !value) {
      // Guards the read of arguments[++i] below against running past the end.
      if (i + 1 == arguments.size()) return name + " needs a value";
      // The next argument is taken as it stands, even when it starts with a dash. That is what
      // lets "--drift -0.6" work, and it also makes "--state --log" name a file "--log". The
      // increment keeps the loop from reading the value as an option.
      value = arguments[++i];
    }
    // The options filled so far are dropped along with the complaint, so a setter may leave its
    // field half changed when it fails.
    if (const auto complaint = spec->second.set(options, value.value_or(""))) return name + " " + *complaint;
  }
  return options;
}

std::vector<std::string> simOptionNames() {
  std::vector<std::string> names;
  // std::map iterates in key order, so the names come out sorted, not in the order of the table or
  // the help.
  for (const auto& [name, spec] : optionSpecs()) names.push_back(name);
  return names;
}

std::string simVersionText() {
  return std::string("merovan-sim ") + build::versionText;
}

// The delimiter word is needed: the text contains a parenthesis followed by a quote, after COM97,
// which would end a plain raw string there.
std::string simHelpText() {
  return R"help(Usage: merovan-sim [options]

Plays one focuser controller on a pseudo-terminal. Prints the device to open (for example /dev/pts/7)
on one line of standard output and lists it in the focuser program's port list as
"XR21V1410 USB UART (COM97)" (COM97 to COM99, the first free one), until it ends on SIGINT, SIGTERM
or SIGHUP. Run one simulator per unit.

Line and files:
  --state FILE        load the settings from FILE at start, when it exists; ":FFPOWER#" saves the
                      settings and the position there. Without it nothing is kept between runs.
  --log FILE          append every frame received and every reply sent to FILE, one line each with
                      the local time and the milliseconds since start.
  --device PATH       serve the serial device PATH (9600 baud, 8N1, no flow control) instead of a
                      pseudo-terminal, for a null-modem cable to the program's machine; not listed in
                      the port list, since the program opens the far end of the cable.
  --no-register       do not list the pseudo-terminal in the port list; open the printed path by
                      typing it into the port list.
  --identity TEXT     the identity code, up to 12 characters (default MRVSIM-COMnn).

Sensor:
  --temperature C     air temperature at start, degrees Celsius (default 12).
  --drift C           change of the air temperature per hour (default -0.6).
  --no-sensor         no temperature probe: the temperature reply is "-----".
  --seed N            seed of the temperature wander, sensor noise and line noise (default 1).

Faults:
  --silent            never answer anything.
  --no-max-travel     answer everything but the maximum travel request ":F8ASKS1#".
  --garbage N         send N stray characters per second between frames (printable, never ':' or '#').
  --cut-short         replies lose the second half of their data (":F601#" for ":F601234#").
  --letters           the last character of every numeric reply becomes "X".
  --out-of-range      report values no control takes: slew rate 00200, ramp 05000, sample setting 4,
                      model 7.
  --fault-codes LIST  limit --cut-short, --letters and --out-of-range to these reply codes, comma
                      separated (for example F6,FG); default all replies.
  --slow MS           send replies one character every MS milliseconds.
  --hang-up-after S   close the line after S seconds and end, as if the cable were pulled.
  --hang-up-on FRAME  close the line and end as soon as a frame starting with FRAME comes (for example
                      :F1MUP00# or :FC), as if the cable were pulled as it arrived: that frame is
                      neither carried out nor answered. Repeat it for several frames; the first that
                      comes pulls the line.

  --help              show this text.
  --version           show the version and end.

The slew rate is taken as the full-speed step period in microseconds (350 is the fastest), the
acceleration ramp as steps per second squared; UP counts the steps up, DOWN down to 0.
)help";
}

}  // namespace merovan::sim
