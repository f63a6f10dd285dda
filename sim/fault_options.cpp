// How the chosen faults spoil a reply's data.
#include "fault_options.h"

#include <map>

namespace merovan::sim {
namespace {

// Replies whose whole data part is read as numbers.
const std::set<std::string, std::less<>> numericReplies{"F6", "F5", "F8", "F4", "FE", "F7", "FG", "FH", "FL"};

// Below the slew-rate slider, above the ramp slider, past the last sample setting.
const std::map<std::string, std::string, std::less<>> outOfRangeData{
    {"FG", "00200"}, {"FH", "05000"}, {"FL", "4"}};
constexpr char outOfRangeModelDigit = '7';
constexpr char letterInNumber = 'X';

}  // namespace

std::string spoilReplyData(std::string_view code, std::string data, const FaultOptions& faults) {
  if (!faults.faultyCodes.empty() && !faults.faultyCodes.contains(std::string(code))) return data;
  if (faults.outOfRange) {
    if (const auto replacement = outOfRangeData.find(code); replacement != outOfRangeData.end()) {
      data = replacement->second;
    } else if (code == "F7" && !data.empty()) {
      data.back() = outOfRangeModelDigit;
    }
  }
  if (faults.lettersInNumbers && numericReplies.contains(code) && !data.empty()) data.back() = letterInNumber;
  if (faults.cutShort) data.resize(data.size() / 2);
  return data;
}

}  // namespace merovan::sim
