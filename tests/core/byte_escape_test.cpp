// The byte escaper under each of its rules, and reading its text back.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/byte_escape.h"

#include <gtest/gtest.h>

#include <ostream>

namespace merovan::core {
namespace {

using namespace std::string_literals;

struct EscapeCase {
  const char* name;
  // Held as std::string because a case may contain a zero byte; such a literal needs the s suffix,
  // or it would end at the first zero.
  std::string bytes;
  EscapeRules rules;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EscapeCase.
void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.name;
}

class EscapedBytes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedBytes, WritesEachByteAsItsRulesSay) {
  EXPECT_EQ(escapedBytes(GetParam().bytes, GetParam().rules), GetParam().text);
}

// Not reversible: F, one backslash and byte 0x01 give F\\x01#, which reads back as an escaped
// backslash followed by plain x01.
constexpr EscapeRules backslashAsItIs{.doubleBackslash = false};
// Backslashes are still doubled here, but unescapedBytes refuses the \" this adds.
constexpr EscapeRules quotable{.escapeDoubleQuote = true};

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedBytes,
    ::testing::Values(EscapeCase{"printable_ascii_as_it_is", " :F6ASKP0#~", {}, " :F6ASKP0#~"},
                      EscapeCase{"either_side_of_printable", "\x1f \x7f~\x80"s, {}, "\\x1F \\x7F~\\x80"},
                      EscapeCase{"controls_and_high_bytes_as_upper_case_hex",
                                 "\0\r\n\xe9\xff"s,
                                 {},
                                 "\\x00\\x0D\\x0A\\xE9\\xFF"},
                      EscapeCase{"backslash_doubled", "\r\n\\\xff", {}, "\\x0D\\x0A\\\\\\xFF"},
                      EscapeCase{"an_escape_in_the_bytes_doubled", "\\x41", {}, "\\\\x41"},
                      EscapeCase{"backslash_as_it_is_for_reading", "F\\\x01#", backslashAsItIs, "F\\\\x01#"},
                      EscapeCase{"double_quote_as_it_is", "q\"uo\"te", {}, "q\"uo\"te"},
                      EscapeCase{"double_quote_escaped_to_stand_between_quotes", "say \"\\hi\"\t", quotable,
                                 "say \\\"\\\\hi\\\"\\x09"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnescapedBytes, ReadsBackEveryByteAndEveryEscapeLookalike) {
  std::string everyByte;
  // The counter is an int because an unsigned char would wrap before reaching 256.
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  for (const auto& bytes : {everyByte, "\\x41\\\\"s, "ends with \\"s, "\"q\"uo\\te \x01 ends "s, ""s}) {
    EXPECT_EQ(unescapedBytes(escapedBytes(bytes)), bytes) << escapedBytes(bytes);
  }
  // Hex digits are read in either case, though the escaper writes upper case.
  EXPECT_EQ(unescapedBytes("\\x0d\\x0A\\xfF"), "\r\n\xff");
}

TEST(UnescapedBytes, RefusesABackslashThatStartsNoEscape) {
  // In the last text the first two backslashes pair up and the third is left over, so the whole
  // text is refused.
  for (const auto* text :
       {"\\", "end\\", "\\q", "\\\"", "\\x", "\\x4", "\\x4G", "\\xG4", "\\X41", "a\\\\\\"}) {
    EXPECT_EQ(unescapedBytes(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace merovan::core
