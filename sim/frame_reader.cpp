// Cuts the incoming byte stream into command frames.
#include "frame_reader.h"

#include <utility>

#include "codec/command_grammar.h"
#include "codec/frames.h"

namespace merovan::sim {
namespace {

// Sorts bytes one at a time into whole frames and skipped bytes. A frame's length follows from its
// command code, so the end mark is checked at one position, not searched for. An unfinished frame
// waits for the next call, while skipped bytes are handed out at the end of each.
constexpr char frameStart = ':';
constexpr char frameEnd = '#';
constexpr std::size_t headerLength = codec::commandCodePosition + 1;

}  // namespace

std::vector<ReceivedPiece> FrameReader::receive(std::string_view bytes) {
  std::vector<ReceivedPiece> pieces;
  for (char c : bytes) take(c, pieces);
  if (!skipped_.empty()) pieces.push_back({ReceivedPiece::Kind::Skipped, std::exchange(skipped_, {})});
  return pieces;
}

void FrameReader::take(char c, std::vector<ReceivedPiece>& pieces) {
  // A description may contain ':' as text. The length is tested first because it is set only once
  // the code has been read.
  const bool inDescription =
      payloadLength_ && frame_[codec::commandCodePosition] == codec::commandCodes::description;
  if (c == frameStart && !inDescription) {
    abandonFrame();
    startFrame(pieces);
    return;
  }
  if (frame_.empty()) {
    skipped_ += c;
    return;
  }
  frame_ += c;
  if (frame_.size() == codec::commandFrameStart.size() && c != codec::commandFrameStart.back()) {
    abandonFrame();
  } else if (frame_.size() == headerLength) {
    payloadLength_ = codec::commandPayloadLength(c);
    if (!payloadLength_) abandonFrame();
  } else if (payloadLength_ && frame_.size() == headerLength + *payloadLength_ + 1) {
    if (c != frameEnd) {
      abandonFrame();
      return;
    }
    pieces.push_back({ReceivedPiece::Kind::Frame, std::exchange(frame_, {})});
    // Must be cleared with the frame, since a set length lets the next byte index into frame_.
    payloadLength_.reset();
  }
}

void FrameReader::startFrame(std::vector<ReceivedPiece>& pieces) {
  // Handed out before the new frame so that pieces keep the order of the stream.
  if (!skipped_.empty()) pieces.push_back({ReceivedPiece::Kind::Skipped, std::exchange(skipped_, {})});
  frame_ = frameStart;
}

void FrameReader::abandonFrame() {
  skipped_ += frame_;
  frame_.clear();
  payloadLength_.reset();
}

}  // namespace merovan::sim
