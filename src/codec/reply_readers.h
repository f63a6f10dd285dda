// The controller's replies read as typed values: each complete reply becomes one, or the fault that keeps
// it from being one; and the meaning of the fields that a reader showing the text as received still needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "codec/reply_forms.h"

namespace merovan::codec {

/// True when the "F5" reply in `rxBuffer` holds the dashes a controller without a probe sends in place of
/// the degrees and the tenths.
bool holdsNoProbeDashes(std::string_view rxBuffer);

struct StepCountReply {
  std::uint32_t steps = 0;
};
/// No value when the controller has no probe (it sends dashes).
struct TemperatureReply {
  std::optional<double> celsius;
};
struct MaxTravelReply {
  std::uint32_t steps = 0;
};
/// The ratio's five digits as received: hundred-thousandths of a hundredth of a millimetre per step.
struct GearRatioReply {
  std::uint32_t hundredThousandths = 0;
};
struct TempCompReply {
  std::uint32_t coefficientThousandths = 0;
  bool compensationOn = false;
  int modelIndex = 0;
};
struct SlewRateReply {
  int value = 0;
};
struct AccelRampReply {
  int value = 0;
};
struct TempSamplesReply {
  int setting = 0;
};
/// Text replies keep the line's bytes.
struct DescriptionReply {
  std::string bytes;
};
struct VersionReply {
  bool hardware = false;  ///< "FV"; otherwise the firmware's "FN"
  std::string text;       ///< "<version>, <date part>.<date part>"
};
struct IdentityReply {
  std::string bytes;
};
/// A reply no reader here has a use for (the position in millimetres).
struct IgnoredReply {};

/// A reply that cannot be read. `kind` names the fault without the values, so that each kind can be
/// told once; `detail` holds the bytes.
struct ReplyFault {
  std::string code;  ///< the reply's two code characters as received, for matching it to its request
  std::string kind;
  std::string detail;
};

using ControllerReply = std::variant<StepCountReply, TemperatureReply, MaxTravelReply, GearRatioReply,
                                     TempCompReply, SlewRateReply, AccelRampReply, TempSamplesReply,
                                     DescriptionReply, VersionReply, IdentityReply, IgnoredReply, ReplyFault>;

/// Reads the complete reply in `rxBuffer`: the bytes after ':' up to and including '#'. Numeric fields must
/// hold digits only and the settings their controller's ranges.
ControllerReply readControllerReply(std::string_view rxBuffer);

}  // namespace merovan::codec
