// Texts between INDI's UTF-8 and the line's one byte per character.
#include <gtest/gtest.h>

#include "line_text.h"

namespace merovan::indi {
namespace {

TEST(LineTextTest, OneLatin1BytePerCharacterBothWays) {
  // Characters up to U+00FF become the single byte of that value. A character beyond it becomes
  // one '?' however many bytes it took, as do a cut-off sequence and a stray continuation byte.
  const std::pair<const char*, const char*> toLine[] = {
      {"Bench 2", "Bench 2"},           {"Caf\xc3\xa9", "Caf\xe9"},
      {"\xc2\xa0\xc3\xbf", "\xa0\xff"}, {"\xce\xa9mega \xe2\x82\xac", "?mega ?"},
      {"\xf0\x9f\x94\xad!", "?!"},      {"cut \xc3", "cut ?"},
      {"\x80 lone", "? lone"},
  };
  for (const auto& [utf8, bytes] : toLine) EXPECT_EQ(lineBytesFromUtf8(utf8), bytes) << utf8;
  // The control bytes 01, 7f and 85 come back as '?'. Splitting that literal stops "\x01" from
  // taking the following b as another hex digit.
  const std::pair<const char*, const char*> fromLine[] = {
      {"North scope", "North scope"},
      {"Caf\xe9", "Caf\xc3\xa9"},
      {"\xff", "\xc3\xbf"},
      {"a\x01"
       "b\x7f"
       "c\x85",
       "a?b?c?"},
  };
  for (const auto& [bytes, utf8] : fromLine) EXPECT_EQ(utf8FromLineBytes(bytes), utf8) << bytes;
  EXPECT_EQ(withoutTrailingSpaces("North scope    "), "North scope");
  EXPECT_EQ(withoutTrailingSpaces("               "), "");
  EXPECT_EQ(withoutTrailingSpaces(" lead"), " lead");
}

}  // namespace
}  // namespace merovan::indi
