// The state file: formatting, parsing, loading and saving.
#include "state_file.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/byte_escape.h"
#include "number_text.h"

namespace merovan::sim {
namespace {

// Turns a ControllerState into "key value" lines and back, and moves that text to and from disk.
// The fieldReaders table is both the lookup for a key and the list of keys a file must have, so
// formatStateFile has to write exactly those keys or the next load refuses the file. Parsing fills
// a fresh state, and loadStateFile copies it to the caller only once the whole text is accepted.
// The header starts with '#', which the parser skips.
constexpr std::string_view header = "# merovan-sim controller state\n";

// Each key with how its value is read into the settings; false for a value that does not read.
using FieldReader = std::function<bool(std::string_view, ControllerState&)>;

// `into` is written only when the text parses, so a failed read leaves the field as it was.
template <typename Number>
bool readNumber(std::string_view text, Number& into) {
  const auto value = parseWholeNumber<Number>(text);
  if (value) into = *value;
  return value.has_value();
}

// Number is deduced from the member pointer, so each setting is parsed as its own type. The
// position lies outside ControllerSettings and therefore has its own reader.
template <typename Number>
FieldReader numberInto(Number codec::ControllerSettings::*field) {
  return [field](std::string_view text, ControllerState& state) {
    return readNumber(text, state.settings.*field);
  };
}

// The keys view string literals, so they stay valid for as long as the program runs.
const std::map<std::string_view, FieldReader>& fieldReaders() {
  static const std::map<std::string_view, FieldReader> readers{
      {"position",
       [](std::string_view text, ControllerState& state) { return readNumber(text, state.positionSteps); }},
      {"max-travel", numberInto(&codec::ControllerSettings::maxTravelSteps)},
      {"gear-ratio", numberInto(&codec::ControllerSettings::gearRatioHundredThousandths)},
      {"coefficient", numberInto(&codec::ControllerSettings::coefficientThousandths)},
      {"compensation",
       [](std::string_view text, ControllerState& state) {
         // Any word but "on" stores false, even a wrong one; the return value then makes
         // parseStateFile discard the state.
         state.settings.compensationOn = text == "on";
         return text == "on" || text == "off";
       }},
      {"model", numberInto(&codec::ControllerSettings::modelIndex)},
      {"slew-rate", numberInto(&codec::ControllerSettings::slewRate)},
      {"accel-ramp", numberInto(&codec::ControllerSettings::accelRamp)},
      {"samples", numberInto(&codec::ControllerSettings::sampleSetting)},
      {"description",
       [](std::string_view text, ControllerState& state) {
         // The length test comes first because front() needs a character, and because a lone quote
         // would count as both the opening and the closing one.
         if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
         const auto bytes = core::unescapedBytes(text.substr(1, text.size() - 2));
         if (bytes) state.settings.description = *bytes;
         return bytes.has_value();
       }},
  };
  return readers;
}

}  // namespace

std::string formatStateFile(const ControllerState& state) {
  const codec::ControllerSettings& settings = state.settings;
  std::string text(header);
  const auto line = [&text](std::string_view key, const std::string& value) {
    text.append(key).append(" ").append(value).append("\n");
  };
  line("position", wholeNumberText(state.positionSteps));
  line("max-travel", wholeNumberText(settings.maxTravelSteps));
  line("gear-ratio", wholeNumberText(settings.gearRatioHundredThousandths));
  line("coefficient", wholeNumberText(settings.coefficientThousandths));
  line("compensation", settings.compensationOn ? "on" : "off");
  line("model", wholeNumberText(settings.modelIndex));
  line("slew-rate", wholeNumberText(settings.slewRate));
  line("accel-ramp", wholeNumberText(settings.accelRamp));
  line("samples", wholeNumberText(settings.sampleSetting));
  // Built by appending: GCC 12 at -O3 reports a false overlap (-Wrestrict) for "\"" + text + "\"".
  std::string quoted(1, '"');
  quoted.append(core::escapedBytes(settings.description)).append(1, '"');
  line("description", quoted);
  return text;
}

std::optional<ControllerState> parseStateFile(std::string_view text) {
  ControllerState state;
  std::map<std::string_view, bool> seen;
  while (!text.empty()) {
    const auto lineEnd = text.find('\n');
    // A last line without a newline is still read: lineEnd is npos, so substr takes the rest and
    // the next statement empties the text.
    const auto line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
    if (line.empty() || line.front() == '#') continue;
    // Only the first space separates, so for description "a b" the value keeps its inner space.
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto reader = fieldReaders().find(line.substr(0, space));
    // seen[] adds an entry for a new key. Every failure after that returns at once, so on leaving
    // the loop each entry stands for a key that was read.
    if (reader == fieldReaders().end() || seen[reader->first]) return std::nullopt;
    if (!reader->second(line.substr(space + 1), state)) return std::nullopt;
    seen[reader->first] = true;
  }
  // With unknown and repeated keys already refused, equal sizes mean that no key is absent. The
  // validity check comes last because it judges the complete state.
  if (seen.size() != fieldReaders().size() || !stateIsValid(state)) return std::nullopt;
  return state;
}

LoadResult loadStateFile(const std::filesystem::path& path, ControllerState& state) {
  std::error_code error;
  // exists() also returns false when the path cannot be examined; the error code tells that case
  // from a file that is not there.
  if (!std::filesystem::exists(path, error)) return error ? LoadResult::Unreadable : LoadResult::Missing;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  // Catches a file that did not open. An empty file passes here and is refused by the parser for
  // its absent keys.
  if (!file) return LoadResult::Unreadable;
  const auto loaded = parseStateFile(content.str());
  if (!loaded) return LoadResult::Unreadable;
  state = *loaded;
  return LoadResult::Loaded;
}

bool saveStateFile(const std::filesystem::path& path, const ControllerState& state) {
  auto temporary = path;
  // The temporary file sits in the same directory because a rename cannot cross file systems.
  temporary += ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << formatStateFile(state);
    // Flushing brings out write errors, such as a full disk, while the old file is still in place.
    // The block then closes the stream before the rename.
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace merovan::sim
