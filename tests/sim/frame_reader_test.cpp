// The received stream is cut into frames by their code's payload length; everything else is skipped.
#include <gtest/gtest.h>

#include "frame_reader.h"

namespace merovan::sim {
namespace {

using Kind = ReceivedPiece::Kind;

struct ReaderCase {
  std::string_view bytes;
  std::vector<ReceivedPiece> pieces;
};

TEST(FrameReader, CutsFramesAndSkipsTheRest) {
  const ReaderCase cases[] = {
      {":F6ASKP0#", {{Kind::Frame, ":F6ASKP0#"}}},
      {":F90001234#:FA2000010#", {{Kind::Frame, ":F90001234#"}, {Kind::Frame, ":FA2000010#"}}},
      {"ab:F3STOP0#cd", {{Kind::Skipped, "ab"}, {Kind::Frame, ":F3STOP0#"}, {Kind::Skipped, "cd"}}},
      {":F6AS:F6ASKP0#", {{Kind::Skipped, ":F6AS"}, {Kind::Frame, ":F6ASKP0#"}}},
      {":F6ASKP0x#", {{Kind::Skipped, ":F6ASKP0x#"}}},  // the ninth byte must be '#'
      {":G6ASKP0#", {{Kind::Skipped, ":G6ASKP0#"}}},    // not ":F"
      {":Fz12345#", {{Kind::Skipped, ":Fz12345#"}}},    // no such code
      {":F6ASKP1#", {{Kind::Frame, ":F6ASKP1#"}}},      // framed right; its word is checked later
      {":Fma:b#c:d#e:f#g:h#", {{Kind::Frame, ":Fma:b#c:d#e:f#g:h#"}}},  // the description takes any byte
      {"::F6ASKP0##", {{Kind::Skipped, ":"}, {Kind::Frame, ":F6ASKP0#"}, {Kind::Skipped, "#"}}},
  };
  for (const auto& [bytes, pieces] : cases) {
    FrameReader reader;
    EXPECT_EQ(reader.receive(bytes), pieces) << bytes;
  }
}

TEST(FrameReader, AFrameMayArriveOneByteAtATime) {
  FrameReader reader;
  const std::string_view frame = ":FmFocuser Unit 1 #";
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    EXPECT_TRUE(reader.receive(frame.substr(i, 1)).empty()) << i;
  }
  EXPECT_EQ(reader.receive("#"), (std::vector<ReceivedPiece>{{Kind::Frame, std::string(frame)}}));
}

}  // namespace
}  // namespace merovan::sim
