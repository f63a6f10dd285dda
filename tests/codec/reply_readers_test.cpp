// Each reply read as a typed value, or named as the fault that keeps it from being one.
#include <gtest/gtest.h>

#include <sstream>

#include "codec/reply_readers.h"

namespace merovan::codec {
namespace {

// A reply written out, so that a table row says in one text what was read.
std::string shown(const ControllerReply& reply) {
  std::ostringstream out;
  // The lambda is instantiated once for each alternative of the variant, and decay_t strips the
  // const reference so that is_same_v can match the bare type. An alternative with no branch here
  // would print nothing, and its row would then fail against the expected text.
  std::visit(
      [&out](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, StepCountReply>) out << "steps " << r.steps;
        if constexpr (std::is_same_v<T, TemperatureReply>) {
          // The temperature is optional and is dereferenced under its own check, so a reply of
          // dashes prints "no probe". The stream's default six significant digits write 12.04 and
          // -5.12 without padding.
          if (r.celsius) out << "temperature " << *r.celsius;
          if (!r.celsius) out << "no probe";
        }
        if constexpr (std::is_same_v<T, MaxTravelReply>) out << "max travel " << r.steps;
        if constexpr (std::is_same_v<T, GearRatioReply>) out << "gear ratio " << r.hundredThousandths;
        // "F710001#" splits into 100, 0 and 1 and prints "coefficient 100 off model 1". "F799924#"
        // ends in 2 and 4 and prints "on model 4", so the digit 2 reads as switched on.
        if constexpr (std::is_same_v<T, TempCompReply>)
          out << "coefficient " << r.coefficientThousandths << (r.compensationOn ? " on" : " off")
              << " model " << r.modelIndex;
        if constexpr (std::is_same_v<T, SlewRateReply>) out << "slew rate " << r.value;
        if constexpr (std::is_same_v<T, AccelRampReply>) out << "ramp " << r.value;
        if constexpr (std::is_same_v<T, TempSamplesReply>) out << "samples " << r.setting;
        // The brackets make trailing spaces visible, so a reader that trimmed "North scope    "
        // would fail its row.
        if constexpr (std::is_same_v<T, DescriptionReply>) out << "description [" << r.bytes << "]";
        if constexpr (std::is_same_v<T, VersionReply>)
          out << (r.hardware ? "hardware " : "firmware ") << r.text;
        if constexpr (std::is_same_v<T, IdentityReply>) out << "identity [" << r.bytes << "]";
        if constexpr (std::is_same_v<T, IgnoredReply>) out << "ignored";
        if constexpr (std::is_same_v<T, ReplyFault>) out << "fault " << r.kind << ": " << r.detail;
      },
      reply);
  return out.str();
}

// Buffers start at the code, without the colon, and end with the hash. The rows pair each accepted
// edge with its refused neighbour: slew rates 350 and 1000 pass while 349 and 1001 are faults.
// "F5----5#" still counts as no probe although it ends in a digit, whereas "F5+120-#" is a fault.
TEST(ReplyReadersTest, EachReplyIsReadFromItsFieldsOrNamedAsAFault) {
  // "FL25000#" yields 2 because the first digit alone decides the setting. In the last row the two
  // control bytes must come back as the visible text \x01\x02, which keeps the fault's detail
  // printable.
  const std::pair<const char*, const char*> cases[] = {
      {"F80014323#", "steps 14323"},
      {"F80000000#", "steps 0"},
      {"F8001432#", "fault F8 cut short: F8001432#"},
      {"F8001432X#", "fault F8 step count is not a number: F8001432X#"},
      {"F8 014323#", "fault F8 step count is not a number: F8 014323#"},
      {"F5+1204#", "temperature 12.04"},
      {"F5-0512#", "temperature -5.12"},
      {"F500512#", "temperature 5.12"},
      {"F5-----#", "no probe"},
      {"F5----5#", "no probe"},
      {"F5+120-#", "fault F5 temperature is not a number: F5+120-#"},
      {"F5x1204#", "fault F5 temperature is not a number: F5x1204#"},
      {"F40014323#", "max travel 14323"},
      {"F4001432.#", "fault F4 maximum travel is not a number: F4001432.#"},
      {"FE20940#", "gear ratio 20940"},
      {"FE00000#", "gear ratio 0"},
      {"F710001#", "coefficient 100 off model 1"},
      {"F799924#", "coefficient 999 on model 4"},
      {"F710005#", "fault F7 model index out of range: F710005#"},
      {"F71000X#", "fault F7 compensation is not a number: F71000X#"},
      {"FG00350#", "slew rate 350"},
      {"FG01000#", "slew rate 1000"},
      {"FG00349#", "fault FG slew rate out of range: FG00349#"},
      {"FG01001#", "fault FG slew rate out of range: FG01001#"},
      {"FH01500#", "ramp 1500"},
      {"FH03001#", "fault FH acceleration ramp out of range: FH03001#"},
      {"FL3#", "samples 3"},
      {"FL25000#", "samples 2"},
      {"FL4#", "fault FL sample setting out of range: FL4#"},
      {"FMSimulator COM97#", "description [Simulator COM97]"},
      {"FMNorth scope    #", "description [North scope    ]"},
      {"FMshort#", "fault FM cut short: FMshort#"},
      {"FV1200315#", "hardware 120, 03.15"},
      {"FN2162110#", "firmware 216, 21.10"},
      {"FIMRVSIM-COM97#", "identity [MRVSIM-COM97]"},
      {"F601500#", "ignored"},
      {"FQ12345#", "fault unknown reply: FQ12345#"},
      {"F\x01\x02#", "fault unknown reply: F\\x01\\x02#"},
  };
  for (const auto& [buffer, expected] : cases)
    EXPECT_EQ(shown(readControllerReply(buffer)), expected) << buffer;
}

}  // namespace
}  // namespace merovan::codec
