// The faults a simulated controller can be told to show, each chosen by its own option.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codec/reply_forms.h"

namespace merovan::sim {

struct FaultOptions {
  bool silent = false;             ///< never answers anything
  bool withholdMaxTravel = false;  ///< answers everything but ":F8ASKS1#"
  int garbagePerSecond = 0;        ///< stray characters sent between frames
  bool cutShort = false;           ///< replies lose the second half of their data
  bool lettersInNumbers = false;   ///< the last character of numeric data becomes a letter
  bool outOfRange =
      false;  ///< slew rate, ramp, sample setting and model digit report values no control takes
  std::set<std::string> faultyCodes;                     ///< replies the three above touch; empty: all
  std::chrono::milliseconds characterInterval{0};        ///< 0: replies leave at once
  std::optional<std::chrono::milliseconds> hangUpAfter;  ///< the line goes dead after this long
  std::vector<std::string> hangUpOn;  ///< the line goes dead as a frame starting with one of these arrives
};

/// The data of reply `form` as the chosen faults spoil it.
std::string spoilReplyData(const codec::ReplyForm& form, std::string data, const FaultOptions& faults);

}  // namespace merovan::sim
