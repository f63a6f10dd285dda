// Replies written as a controller sends them: each field at its positions and of its width, in its frame.
#include "codec/reply_writing.h"

#include <gtest/gtest.h>

namespace merovan::codec {
namespace {

TEST(ReplyWritingTest, DigitsTakeTheFieldsWidthWithZerosInFrontNegativesAsZeroAndLongValuesRolledOver) {
  struct Case {
    ReplyField field;
    std::int64_t value;
    std::string_view digits;
  };
  for (const auto& [field, value, digits] :
       {Case{{3, 7}, 617, "00617"}, Case{{3, 9}, 14323, "0014323"}, Case{{3, 5}, 100, "100"},
        Case{{7, 7}, 4, "4"}, Case{{3, 7}, -12, "00000"}, Case{{3, 7}, 123456, "23456"},
        Case{{3, 7}, 99999, "99999"}, Case{{4, 7}, 0, "0000"}}) {
    EXPECT_EQ(digitsFor(field, value), digits) << value << " in " << field.from << ".." << field.to;
  }
}

TEST(ReplyWritingTest, TheHighestNumberAFieldHoldsFollowsItsWidth) {
  EXPECT_EQ(highestDigitsIn({3, 3}), 9);
  EXPECT_EQ(highestDigitsIn({4, 7}), 9'999);
  EXPECT_EQ(highestDigitsIn({3, 7}), 99'999);
  EXPECT_EQ(highestDigitsIn({3, 9}), 9'999'999);
}

TEST(ReplyWritingTest, TextIsCutOrFilledWithSpacesToTheFieldsWidth) {
  EXPECT_EQ(textFor({3, 14}, "MRVSIM-COM97"), "MRVSIM-COM97");
  EXPECT_EQ(textFor({3, 14}, "ID12"), "ID12        ");
  EXPECT_EQ(textFor({3, 5}, "2160"), "216");
  EXPECT_EQ(textFor({6, 9}, ""), "    ");
}

TEST(ReplyWritingTest, FieldsArePlacedAtTheirPositionsInTheBlankData) {
  // A form of data positions 3 to 9 with fields at 3..5, 6 and 8..9; position 7 stays blank.
  constexpr ReplyForm form{"FX", 9, true, false};
  std::string data = blankData(form, '-');
  EXPECT_EQ(data, "-------");
  placeField(data, {8, 9}, "42");
  placeField(data, {3, 5}, "250");
  placeField(data, {6, 6}, "27");  // cut to its one position
  EXPECT_EQ(data, "2502-42");
  placeField(data, {3, 5}, "1");  // filled to its three positions
  EXPECT_EQ(data, "1  2-42");
  EXPECT_EQ(blankData(positionReply), "     ");
  EXPECT_EQ(blankData(identityReply), std::string(12, ' '));
}

TEST(ReplyWritingTest, TheFrameIsColonCodeDataHash) {
  EXPECT_EQ(replyFrame(positionReply, "00617"), ":F600617#");
  EXPECT_EQ(replyFrame(maxTravelReply, "0020000"), ":F40020000#");
  EXPECT_EQ(replyFrame(tempSamplesReply, ""), ":FL#");
}

}  // namespace
}  // namespace merovan::codec
