// Reply assembly byte by byte, the code table, and reading fields from the buffer.
#include "protocol/reply_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace merovan::protocol {
namespace {

// Feeds bytes into one buffer and keeps the codes completed, in order ("" for a '#' that matched nothing).
struct Assembler {
  // Changed in place by each assembleReplyByte call. A test may fill it beforehand to start from
  // left-over text.
  std::string rxBuffer;
  std::vector<std::string> completed;
  int framesStarted = 0;

  void receive(std::string_view bytes) {
    for (const char byte : bytes) {
      const AssemblyStep step = assembleReplyByte(rxBuffer, byte);
      if (step.frameStarted) ++framesStarted;
      // The completed code is looked at first, so a '#' adds exactly one entry: the code it
      // matched or an empty string.
      if (step.completed)
        completed.emplace_back(step.completed->code);
      else if (byte == '#')
        completed.emplace_back();
    }
  }
};

TEST(ReplyAssemblyTest, ColonEmptiesBufferAndIsNotStored) {
  Assembler unit;
  unit.rxBuffer = "left over";
  unit.receive(":");
  EXPECT_EQ(unit.rxBuffer, "");
  EXPECT_EQ(unit.framesStarted, 1);
  unit.receive("F612345#");
  EXPECT_EQ(unit.rxBuffer, "F612345#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"F6"});
}

TEST(ReplyAssemblyTest, EveryTableCodeIsRecognised) {
  for (const ReplyCode& reply : replyCodes) {
    Assembler unit;
    // Sixteen data characters are more than the longest field, FM's fifteen, so a reply longer
    // than its field must still be recognised.
    unit.receive(":" + std::string(reply.code) + "0123456789ABCDEF#");
    EXPECT_EQ(unit.completed, std::vector<std::string>{std::string(reply.code)});
  }
}

TEST(ReplyAssemblyTest, ColonInsideDataRestarts) {
  Assembler unit;
  // The second ':' drops F612 before any '#' has come, so the cut-off frame leaves no entry in
  // completed, not even an empty one.
  unit.receive(":F612:F5 0215#");
  EXPECT_EQ(unit.framesStarted, 2);
  EXPECT_EQ(unit.rxBuffer, "F5 0215#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"F5"});
}

TEST(ReplyAssemblyTest, UnknownCodesCompleteNothing) {
  // The cases miss in different ways: an unlisted or lower-case code, a code not at the start, or
  // one cut short.
  for (const char* reply : {":FX12345#", ":F912345#", ":f612345#", ":G612345#", ":6F12345#", ":F#", ":#"}) {
    Assembler unit;
    unit.receive(reply);
    EXPECT_EQ(unit.completed, std::vector<std::string>{""}) << reply;
    EXPECT_EQ(unit.rxBuffer, std::string_view(reply).substr(1)) << "the text stays until the next ':'";
  }
}

TEST(ReplyAssemblyTest, SecondHashMatchesTheSameCodeAgain) {
  Assembler unit;
  unit.receive(":F612345#");
  // The first '#' did not empty the buffer, so F6 still stands at its start when the second
  // arrives.
  unit.receive("#");
  EXPECT_EQ(unit.completed, (std::vector<std::string>{"F6", "F6"}));
  EXPECT_EQ(unit.rxBuffer, "F612345##");
}

TEST(ReplyAssemblyTest, BytesBeforeTheFirstColonAreAppended) {
  Assembler unit;
  // Matching looks at the start of the buffer and needs no ':' first: the F4 already there and the
  // new bytes make one reply.
  unit.rxBuffer = "F4";
  unit.receive("0014323#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"F4"});
  EXPECT_EQ(unit.rxBuffer, "F40014323#");
}

TEST(ReplyAssemblyTest, OnlyHashCompletes) {
  std::string rxBuffer;
  for (const char byte : std::string_view("F612345")) {
    const AssemblyStep step = assembleReplyByte(rxBuffer, byte);
    EXPECT_FALSE(step.frameStarted);
    EXPECT_FALSE(step.completed.has_value());
  }
  EXPECT_EQ(rxBuffer, "F612345");
}

TEST(ReplyCodeTableTest, OrderDataAndTracing) {
  struct Expected {
    const char* code;
    // One-based and counted from the code's first letter: 7 for F6 means data on positions 3 to 7,
    // five characters.
    std::size_t lastDataPosition;
    bool traced;
  };
  const Expected expected[] = {{"F6", 7, true},  {"F5", 7, true},  {"F8", 9, true},  {"F4", 9, true},
                               {"FE", 7, true},  {"F7", 7, true},  {"FG", 7, true},  {"FH", 7, true},
                               {"FL", 3, true},  {"FM", 17, true}, {"FV", 9, false}, {"FN", 9, false},
                               {"FI", 14, false}};
  // Must stop on a size mismatch, as the loop indexes both tables with the same i.
  ASSERT_EQ(replyCodes.size(), std::size(expected));
  for (std::size_t i = 0; i < replyCodes.size(); ++i) {
    EXPECT_EQ(replyCodes[i].code, expected[i].code);
    EXPECT_EQ(replyCodes[i].lastDataPosition, expected[i].lastDataPosition) << expected[i].code;
    EXPECT_EQ(replyCodes[i].tracedAsRecognised, expected[i].traced) << expected[i].code;
    EXPECT_EQ(replyCodes[i].emptiesBufferAfter, replyCodes[i].code == "FM") << expected[i].code;
  }
}

TEST(ReplyFieldTest, ReadsOneBasedPositions) {
  const std::string rxBuffer = "F612345#";
  EXPECT_EQ(replyField(rxBuffer, firstDataPosition, 7), "12345");
  EXPECT_EQ(replyField(rxBuffer, 1, 2), "F6");
  EXPECT_EQ(replyField(rxBuffer, 3, 3), "1");
  EXPECT_EQ(replyField(rxBuffer, 8, 8), "#");
}

TEST(ReplyFieldTest, ShortReplyYieldsItsHashAndFewerCharacters) {
  // Position 7 lies past the end, so the field stops where the text does and takes the '#' with
  // it. A start past the end, such as 9 in eight characters, gives an empty string.
  EXPECT_EQ(replyField("F6123#", 3, 7), "123#");
  EXPECT_EQ(replyField("FMMain scope#", 3, 17), "Main scope#");
  EXPECT_EQ(replyField("F6#", 3, 7), "#");
  EXPECT_EQ(replyField("F6", 3, 7), "");
  EXPECT_EQ(replyField("", 1, 2), "");
  EXPECT_EQ(replyField("F612345#", 9, 12), "");
}

}  // namespace
}  // namespace merovan::protocol
