// The wire check every widget test makes: each write is exactly one frame of the command grammar.
#include "support/wire_check.h"

#include <string>
#include <vector>

#include "codec/command_grammar.h"
#include "support/printable_text.h"

namespace merovan::testing {

namespace {

::testing::AssertionResult checkWrites(const std::vector<PortWrite>& writes, std::string_view portName,
                                       std::string_view kind) {
  // Goes through the writes in the order the port lists them and stops at the first bad one; an
  // empty list passes.
  for (const PortWrite& write : writes) {
    // Each write is parsed as a whole, so a frame split over two writes fails even if the joined
    // bytes would be correct.
    if (!codec::parseCommandFrame(write.bytes)) {
      return ::testing::AssertionFailure()
             << portName << kind << " at " << millisecondsText(write.at) << ' ' << quotedBytes(write.bytes)
             << ", which is not exactly one well-formed frame";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult allWritesAreWellFormedFrames(const FakeSerialPort& port,
                                                        std::string_view portName) {
  // Sent writes are checked before refused ones, so a bad sent write is the one reported even when
  // a bad refused write came earlier.
  if (::testing::AssertionResult sent = checkWrites(port.writes(), portName, " wrote"); !sent) return sent;
  if (::testing::AssertionResult refused = checkWrites(port.refusedWrites(), portName, " tried to write");
      !refused)
    return refused;
  return ::testing::AssertionSuccess() << portName << ": every write is a well-formed frame";
}

::testing::AssertionResult allWritesAreWellFormedFrames(const TestPlatform& platform) {
  for (int unit = 0; unit < TestPlatform::unitCount; ++unit) {
    // The digit is made by adding to '0', which holds only for unit numbers 0 to 9.
    const std::string name = "unit " + std::string(1, static_cast<char>('0' + unit));
    // Units are checked in number order, not by time: a bad write of unit 0 hides an earlier one
    // of unit 1.
    if (::testing::AssertionResult result = allWritesAreWellFormedFrames(platform.serialPort(unit), name);
        !result)
      return result;
  }
  return ::testing::AssertionSuccess() << "every write of every unit is a well-formed frame";
}

}  // namespace merovan::testing
