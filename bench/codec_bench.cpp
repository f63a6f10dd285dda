// Speed of the pure codec: reply assembly byte by byte, the command grammar, the frame builders.
#include <benchmark/benchmark.h>

#include <string>

#include "codec/command_grammar.h"
#include "codec/frames.h"
#include "codec/reply_assembly.h"

namespace {

using namespace merovan::codec;

// Times the codec's functions in memory with Google Benchmark, without a port or device. Inputs
// are prepared before each timed loop, and the bytes handled are reported so that the results also
// read as a throughput. This one holds three frames of 9, 9 and 11 characters, 29 bytes a pass.
const std::string pollReplies = ":F601234#:F5+2150#:F80012345#";

// The buffer lives across passes, as the assembly carries its state in it from byte to byte.
// Counting the ended frames gives the results a use, so the compiler cannot drop the work.
void replyAssembly(benchmark::State& state) {
  std::string buffer;
  std::size_t completed = 0;
  for (auto _ : state) {
    for (char byte : pollReplies) completed += assembleReplyByte(buffer, byte) == ByteEffect::FrameEnded;
  }
  benchmark::DoNotOptimize(completed);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pollReplies.size()));
}
BENCHMARK(replyAssembly);

// The frame is built once outside the loop, so only the parsing is timed.
void commandGrammar(benchmark::State& state) {
  const std::string frame = descriptionFrame("Guide scope");
  for (auto _ : state) benchmark::DoNotOptimize(parseCommandFrame(frame));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(commandGrammar);

// Counted in the characters of the frames built.
void writeBurstFrames(benchmark::State& state) {
  // These arguments must stay the same as those in the loop below, or the reported bytes no longer
  // match the frames built.
  const std::size_t burstSize = tempCompFrame(1, 100, false).size() + gearRatioFrame(20940).size() +
                                maxTravelFrame(14327).size() + descriptionFrame("Focuser Unit 1").size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tempCompFrame(1, 100, false));
    benchmark::DoNotOptimize(gearRatioFrame(20940));
    benchmark::DoNotOptimize(maxTravelFrame(14327));
    benchmark::DoNotOptimize(descriptionFrame("Focuser Unit 1"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burstSize));
}
BENCHMARK(writeBurstFrames);

}  // namespace
