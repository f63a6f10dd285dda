// Reply assembly byte by byte, the reply table's pairing of codes with handlers, and reading fields.
#include "codec/reply_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec/reply_table.h"

namespace merovan::codec {
namespace {

// Feeds bytes into one buffer and keeps, for every '#', the code of the handled reply it completed ("" when
// none), and the data of each, read as its handler reads them.
struct Assembler {
  // Holds the text since the last ':', without that ':'. A '#' does not clear it, so a finished
  // reply can be read until the next ':' arrives; some tests fill it beforehand to stand for
  // earlier bytes.
  std::string rxBuffer;
  // Grows in step with data, one entry in each for a FrameEnded, so the same index in both belongs
  // to the same reply.
  std::vector<std::string> completed;
  std::vector<std::string> data;
  int framesStarted = 0;

  // Effects come through a callback because one byte can cause several: the character that shows a
  // description was cut short releases the held text, which may contain whole replies.
  void receive(std::string_view bytes) {
    for (const char byte : bytes)
      receiveReplyByte(rxBuffer, byte, [this](ByteEffect effect) { step(effect); });
  }
  void step(ByteEffect effect) {
    if (effect == ByteEffect::FrameStarted) ++framesStarted;
    if (effect != ByteEffect::FrameEnded) return;
    // The reply has to be looked up and copied here, inside the callback. By the time receive
    // returns, a later ':' may have emptied the buffer and put another reply in its place.
    const std::optional<ReplyForm> form = findReplyForm(rxBuffer);
    completed.emplace_back(form ? form->code : "");
    data.push_back(form ? replyField(rxBuffer, form->data()) : "");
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

// Outside a description a ':' restarts at any point, so the unfinished "F612" is dropped without
// an entry in completed, though both starts are counted.
TEST(ReplyAssemblyTest, ColonInsideDataRestarts) {
  Assembler unit;
  unit.receive(":F612:F5 0215#");
  EXPECT_EQ(unit.framesStarted, 2);
  EXPECT_EQ(unit.rxBuffer, "F5 0215#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"F5"});
}

// A '#' ends the frame even when its code is unknown, which is why completed holds one empty entry
// and is not empty itself. F9 is a command code but has no reply form.
TEST(ReplyAssemblyTest, UnknownCodesCompleteNothing) {
  for (const char* reply : {":FX12345#", ":F912345#", ":f612345#", ":G612345#", ":6F12345#", ":F#", ":#"}) {
    Assembler unit;
    unit.receive(reply);
    EXPECT_EQ(unit.completed, std::vector<std::string>{""}) << reply;
    EXPECT_EQ(unit.rxBuffer, std::string_view(reply).substr(1)) << "the text stays until the next ':'";
  }
}

// The description's 15 characters are text whatever they hold; only the character after them must be '#'.
TEST(ReplyAssemblyTest, ADescriptionHoldsFrameMarksAsText) {
  Assembler unit;
  // The 15 characters run from 'x' through six spaces. The ':' and '#' among them cause no effect
  // of their own, so two starts are counted and not three.
  unit.receive(":FMx:F6AB12#      #:F601234#");
  EXPECT_EQ(unit.completed, (std::vector<std::string>{"FM", "F6"}));
  EXPECT_EQ(unit.data, (std::vector<std::string>{"x:F6AB12#      ", "01234"}));
  EXPECT_EQ(unit.framesStarted, 2);
}

// A description cut short is known by its 16th character; what it held is then read as any reply would
// be: a '#' among it ends the description there, a ':' starts the next reply, and a description that
// starts there is held in its turn.
struct CutShortCase {
  const char* name;
  const char* bytes;
  std::vector<std::string> completed;
  std::vector<std::string> data;
  friend void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }
};

class CutShortDescriptionTest : public ::testing::TestWithParam<CutShortCase> {};

TEST_P(CutShortDescriptionTest, LosesNoReplyThatFollows) {
  Assembler unit;
  unit.receive(GetParam().bytes);
  EXPECT_EQ(unit.completed, GetParam().completed);
  EXPECT_EQ(unit.data, GetParam().data);
}

// In ClosedEarly the 15 characters "abc#:FN2072311#" are held, and the 16th is ':' instead of '#'.
// Reading them again ends FM at the first '#', then completes FN, and the ':' starts F4. In
// AnotherDescriptionAfter the 16th character is 'l'; the second FM then takes "b:cdefghijk" from
// the held text and waits for four more characters and its '#'.
INSTANTIATE_TEST_SUITE_P(
    Assembly, CutShortDescriptionTest,
    ::testing::Values(
        CutShortCase{"ClosedEarly",
                     ":FMabc#:FN2072311#:F40014323#",
                     {"FM", "FN", "F4"},
                     {"abc#", "2072311", "0014323"}},
        CutShortCase{"NeverClosed", ":FMabc:F601234#:F5+2150#", {"F6", "F5"}, {"01234", "+2150"}},
        CutShortCase{"NoFrameAfter", ":FMabcdefghijklmnopq#", {"FM"}, {"abcdefghijklmno"}},
        CutShortCase{"AnotherDescriptionAfter", ":FMa:FMb:cdefghijklmno#", {"FM"}, {"b:cdefghijklmno"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Since '#' leaves the buffer as it is, a stray second '#' is one more FrameEnded for the same
// text, and a handler run on that effect would run twice.
TEST(ReplyAssemblyTest, SecondHashMatchesTheSameCodeAgain) {
  Assembler unit;
  unit.receive(":F612345#");
  unit.receive("#");
  EXPECT_EQ(unit.completed, (std::vector<std::string>{"F6", "F6"}));
  EXPECT_EQ(unit.rxBuffer, "F612345##");
}

// With no ':' seen, bytes join whatever the buffer already holds, so a reply whose start is
// already there still completes.
TEST(ReplyAssemblyTest, BytesBeforeTheFirstColonAreAppended) {
  Assembler unit;
  unit.rxBuffer = "F4";
  unit.receive("0014323#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"F4"});
  EXPECT_EQ(unit.rxBuffer, "F40014323#");
}

TEST(ReplyAssemblyTest, OnlyHashEndsAFrame) {
  std::string rxBuffer;
  for (const char byte : std::string_view("F612345"))
    EXPECT_EQ(assembleReplyByte(rxBuffer, byte), ByteEffect::Appended);
  EXPECT_EQ(assembleReplyByte(rxBuffer, '#'), ByteEffect::FrameEnded);
  EXPECT_EQ(rxBuffer, "F612345#");
}

// A controller's replies as they arrive, and the data its handler reads: the whole data part and no more.
struct ReplyCase {
  const char* reply;
  const char* data;
};
// One row for each of the 13 handled codes. The data keep signs and padding, as in "+2150" and the
// description's trailing spaces, and their length differs by code, from one character for FL to 15
// for FM.
const ReplyCase replyCases[] = {
    {":F601234#", "01234"},
    {":F5+2150#", "+2150"},
    {":F80012345#", "0012345"},
    {":F40014323#", "0014323"},
    {":FE20940#", "20940"},
    {":F710002#", "10002"},
    {":FG00350#", "00350"},
    {":FH01500#", "01500"},
    {":FL2#", "2"},
    {":FMGuide scope    #", "Guide scope    "},
    {":FV1012405#", "1012405"},
    {":FN2072311#", "2072311"},
    {":FIID0123456789#", "ID0123456789"},
};

TEST(ReplyFormTest, EachHandledReplyIsReadForItsWholeDataPart) {
  for (const auto& [reply, data] : replyCases) {
    Assembler unit;
    unit.receive(reply);
    ASSERT_EQ(unit.completed.size(), 1u) << reply;
    const std::optional<ReplyForm> form = findReplyForm(unit.rxBuffer);
    ASSERT_TRUE(form) << reply;
    // Skips the ':' of the raw reply, which the buffer never stores, and takes the two characters
    // of the code.
    EXPECT_EQ(form->code, std::string_view(reply).substr(1, 2));
    EXPECT_EQ(replyField(unit.rxBuffer, form->data()), data) << reply;
  }
}

TEST(ReplyTableTest, EachCodeReachesTheHandlerNamedForIt) {
  // The handlers are plain numbers here, so a swapped pair of rows shows up as a wrong number.
  const ReplyTable<int> table = makeReplyTable<int>({.position = 1,
                                                     .temperature = 2,
                                                     .stepCount = 3,
                                                     .maxTravel = 4,
                                                     .gearRatio = 5,
                                                     .tempComp = 6,
                                                     .slewRate = 7,
                                                     .accelRamp = 8,
                                                     .tempSamples = 9,
                                                     .description = 10,
                                                     .hardwareVersion = 11,
                                                     .firmwareVersion = 12,
                                                     .identity = 13});
  const std::pair<const char*, int> expected[] = {{"F6", 1},  {"F5", 2},  {"F8", 3}, {"F4", 4}, {"FE", 5},
                                                  {"F7", 6},  {"FG", 7},  {"FH", 8}, {"FL", 9}, {"FM", 10},
                                                  {"FV", 11}, {"FN", 12}, {"FI", 13}};
  for (const auto& [code, handler] : expected) {
    // The row is found by the code alone: "0#" is not valid data for most of these replies, and
    // the lookup still succeeds.
    const ReplyRow<int>* row = findReplyRow(table, std::string(code) + "0#");
    ASSERT_NE(row, nullptr) << code;
    EXPECT_EQ(row->handler, handler) << code;
  }
  EXPECT_EQ(findReplyRow(table, "F90#"), nullptr);
  EXPECT_TRUE(hasDistinctCodes(table));
  ReplyTable<int> twice = table;
  // Gives a second row the code F6. A lookup returns a single row, so one of the two handlers
  // could not be reached.
  twice[12].form.code = "F6";
  EXPECT_FALSE(hasDistinctCodes(twice));
}

TEST(ReplyFieldTest, ReadsOneBasedPositions) {
  const std::string rxBuffer = "F612345#";
  // Both ends of a range are included and the count starts at the 'F', so data begin at position
  // 3, and 3 to 7 are the five digits.
  EXPECT_EQ(replyField(rxBuffer, {firstDataPosition, 7}), "12345");
  EXPECT_EQ(replyField(rxBuffer, {1, 2}), "F6");
  EXPECT_EQ(replyField(rxBuffer, {3, 3}), "1");
  EXPECT_EQ(replyField(rxBuffer, {8, 8}), "#");
}

// A range past the end is cut to what the buffer holds, and one wholly past it gives an empty
// string. The '#' is not stripped, so a short reply carries it into the field.
TEST(ReplyFieldTest, ShortReplyYieldsItsHashAndFewerCharacters) {
  EXPECT_EQ(replyField("F6123#", {3, 7}), "123#");
  EXPECT_EQ(replyField("FMMain scope#", {3, 17}), "Main scope#");
  EXPECT_EQ(replyField("F6#", {3, 7}), "#");
  EXPECT_EQ(replyField("F6", {3, 7}), "");
  EXPECT_EQ(replyField("", {1, 2}), "");
  EXPECT_EQ(replyField("F612345#", {9, 12}), "");
}

TEST(ReplyFieldTest, NumbersAndWholeNumbersInRange) {
  EXPECT_EQ(replyNumber("F612345#", {3, 7}, '.'), 12345);
  // The '#' a short reply leaves in its field makes the text no number, so a truncated 123 is not
  // taken for a value.
  EXPECT_EQ(replyNumber("F6123#", {3, 7}, '.'), std::nullopt) << "the '#' inside the field";
  EXPECT_EQ(replyNumber("F6#", {3, 7}, '.'), std::nullopt);
  // Both limits are included: 1000 passes, while 1001 and 349 give nullopt and are not clamped.
  EXPECT_EQ(replyWholeNumberIn("FG01000#", {3, 7}, '.', 350, 1000), 1000);
  EXPECT_EQ(replyWholeNumberIn("FG01001#", {3, 7}, '.', 350, 1000), std::nullopt);
  EXPECT_EQ(replyWholeNumberIn("FG00349#", {3, 7}, '.', 350, 1000), std::nullopt);
  EXPECT_EQ(replyWholeNumberIn("FL2,5#", {3, 5}, ',', 0, 3), 2) << "a half goes to the even neighbour";
  // The range is checked after rounding: 3,5 goes to 4, which is above 3. The separator is an
  // argument, here a comma.
  EXPECT_EQ(replyWholeNumberIn("FL3,5#", {3, 5}, ',', 0, 3), std::nullopt);
}

// A line of noise without ':' stops at 64 characters; the ':' that follows starts afresh, and the longest
// reply (18 characters with its '#') is taken whole.
TEST(ReplyAssemblyTest, AFullBufferTakesNothingButTheNextColon) {
  // 62 characters plus 'y' and '#' make exactly 64, so the last two bytes that fit are tested one
  // by one.
  std::string rxBuffer(62, 'x');
  EXPECT_EQ(assembleReplyByte(rxBuffer, 'y'), ByteEffect::Appended);
  EXPECT_EQ(assembleReplyByte(rxBuffer, '#'), ByteEffect::FrameEnded) << "the 64th character still counts";
  EXPECT_EQ(rxBuffer.size(), 64u);
  // Once the buffer is full even '#' is dropped, so no FrameEnded comes and old text is not
  // handled again.
  for (const char byte : std::string_view("z#F6#"))
    EXPECT_EQ(assembleReplyByte(rxBuffer, byte), ByteEffect::Dropped) << byte;
  EXPECT_EQ(rxBuffer, std::string(62, 'x') + "y#");

  Assembler unit;
  unit.rxBuffer = rxBuffer;
  // The ':' empties the full buffer before anything is stored, so all 18 characters fit.
  unit.receive(":FMabcdefghijklmno#");
  EXPECT_EQ(unit.framesStarted, 1);
  EXPECT_EQ(unit.rxBuffer, "FMabcdefghijklmno#");
  EXPECT_EQ(unit.completed, std::vector<std::string>{"FM"});
}

}  // namespace
}  // namespace merovan::codec
