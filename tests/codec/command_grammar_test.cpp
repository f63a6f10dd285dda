// The wire check: which host frames the grammar accepts, and the payload length of each code.
#include "codec/command_grammar.h"

#include <gtest/gtest.h>

namespace merovan::codec {
namespace {

// Each accepted frame is ':' and 'F', one code character, the payload and '#'; the table pairs a
// frame with the code and payload the parser must split out of it. The rejection test below bends
// the same forms, and the last test pins the payload lengths on which the split rests.
TEST(CommandGrammarTest, AcceptsEveryFormAndSplitsIt) {
  struct Case {
    const char* frame;
    char code;
    const char* payload;
  };
  // The code is the single character after "F", so ":FVERSIO#" splits into 'V' and "ERSIO". The
  // last row holds a ':' and a '#' inside its 15 payload bytes, so a description's end must be
  // found by length and not by the first '#'.
  const Case cases[] = {
      {":F1MUP00#", '1', "MUP00"},
      {":F2MDOW0#", '2', "MDOW0"},
      {":F3STOP0#", '3', "STOP0"},
      {":F6ASKP0#", '6', "ASKP0"},
      {":F5ASKT0#", '5', "ASKT0"},
      {":F8ASKS0#", '8', "ASKS0"},
      {":F8ASKS1#", '8', "ASKS1"},
      {":F7ASKC0#", '7', "ASKC0"},
      {":FEASKGR#", 'E', "ASKGR"},
      {":FGSPMAX#", 'G', "SPMAX"},
      {":FHSPMIN#", 'H', "SPMIN"},
      {":FLSPCOM#", 'L', "SPCOM"},
      {":FMDESCR#", 'M', "DESCR"},
      {":FNFIRMW#", 'N', "FIRMW"},
      {":FVERSIO#", 'V', "ERSIO"},
      {":FIDCODE#", 'I', "DCODE"},
      {":FFPOWER#", 'F', "POWER"},
      {":F90014323#", '9', "0014323"},
      {":FA2000250#", 'A', "2000250"},
      {":FA1999999#", 'A', "1999999"},
      {":FB0000000#", 'B', "0000000"},
      {":F011000#", '0', "11000"},
      {":F049992#", '0', "49992"},
      {":FD20940#", 'D', "20940"},
      {":FC0014323#", 'C', "0014323"},
      {":Fg00045#", 'g', "00045"},
      {":Fh99999#", 'h', "99999"},
      {":Fl35000#", 'l', "35000"},
      {":Fm:# any bytes \xFF\x01#", 'm', ":# any bytes \xFF\x01"},
  };
  for (const Case& c : cases) {
    const std::optional<CommandFrame> parsed = parseCommandFrame(c.frame);
    // This must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.has_value()) << c.frame;
    EXPECT_EQ(parsed->code, c.code) << c.frame;
    EXPECT_EQ(parsed->payload, c.payload) << c.frame;
  }
}

TEST(CommandGrammarTest, RejectsMalformedFrames) {
  // Most rows are one change away from an accepted frame: ":FA2000250#" passes with a leading 1 or
  // 2, while 3, 0 and '+' fail.
  const char* const frames[] = {
      "",
      ":",
      ":F",
      ":F#",
      "#",
      ":F6ASKP0",       // no '#'
      "F6ASKP0#",       // no ':'
      ":G6ASKP0#",      // not "F" after ':'
      ":f6ASKP0#",      // lower-case 'f'
      ":F6ASKP0#\r\n",  // line ending after the frame
      ":F6ASKP0##",
      ":F6ASKP#",
      ":F6ASKP00#",
      ":F6askp0#",
      ":F6ASKT0#",
      ":F8ASKS2#",
      ":F1MUP0#",
      ":FXASKP0#",
      ":FaASKP0#",
      ":FJ00000#",
      ":F900014323#",
      ":F9014323#",
      ":F9001432A#",
      ":F9-014323#",
      ":F9 014323#",
      ":FA3000250#",
      ":FA0000250#",
      ":FA+000250#",
      ":FA200025#",
      ":FB001432#",
      ":FC001432x#",
      ":F051000#",
      ":F011001#",
      ":F0110002#",
      ":F01100#",
      ":FD2094#",
      ":FD209400#",
      ":FD2094.#",
      ":Fg0004#",
      ":Fh1200A#",
      ":FG00045#",
      ":Fl45000#",
      ":Fl15001#",
      ":Fl1500#",
      ":Fm#",
      ":Fm14 bytes......#",    // description one byte short
      ":Fm16 bytes........#",  // and one byte long
  };
  // The NUL case stands outside the table because a plain C string would end at the NUL and repeat
  // the ":F" row; the explicit length of 4 keeps all its bytes.
  for (const char* frame : frames) EXPECT_FALSE(parseCommandFrame(frame).has_value()) << '"' << frame << '"';
  // A NUL is no command code, and no frame of none.
  EXPECT_FALSE(parseCommandFrame(std::string_view(":F\0#", 4)).has_value());
}

TEST(CommandGrammarTest, PayloadLengthByCode) {
  // The lengths leave out ':', 'F', the code and '#', so code '9' with 7 makes a frame of 11
  // characters.
  const std::pair<char, std::size_t> known[] = {{'1', 5}, {'8', 5}, {'F', 5}, {'9', 7}, {'A', 7},
                                                {'B', 7}, {'C', 7}, {'0', 5}, {'D', 5}, {'g', 5},
                                                {'h', 5}, {'l', 5}, {'m', 15}};
  for (const auto& [code, length] : known) EXPECT_EQ(commandPayloadLength(code), length) << code;
  // Case matters: 'a' and 'f' are unknown although 'A' and 'F' are known. An unknown code gives
  // nullopt, not a length of zero.
  for (const char code : {'4', 'J', 'a', 'k', 'f', '#', ':', '\0'}) {
    EXPECT_EQ(commandPayloadLength(code), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace merovan::codec
