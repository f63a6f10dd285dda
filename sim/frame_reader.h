// Cuts the controller's incoming byte stream into command frames, skipping whatever lies between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace merovan::sim {

/// A piece of the received stream: either a complete frame ":F", code, payload, "#" of the length its
/// code prescribes, or bytes that belong to no frame.
struct ReceivedPiece {
  enum class Kind { Frame, Skipped };
  Kind kind = Kind::Frame;
  std::string bytes;

  bool operator==(const ReceivedPiece&) const = default;
};

/// A ':' always starts a new frame, as on the program's side, except inside the description of ":Fm",
/// which carries any byte. A frame that is not closed by '#' right after its payload is skipped.
class FrameReader {
 public:
  /// Takes the next bytes; returns the pieces they complete, in order. Skipped bytes are reported at
  /// the end of each call or when a frame begins, so a run of noise comes as one piece.
  std::vector<ReceivedPiece> receive(std::string_view bytes);

 private:
  void take(char c, std::vector<ReceivedPiece>& pieces);
  void startFrame(std::vector<ReceivedPiece>& pieces);
  void abandonFrame();

  std::string frame_;    // the frame under way, from its ':'
  std::string skipped_;  // bytes outside frames not yet reported
  std::optional<std::size_t> payloadLength_;
};

}  // namespace merovan::sim
