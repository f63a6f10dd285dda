// The grammar of frames sent to a controller, for checking them and for reading them on the
// controller's side.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merovan::codec {

/// A frame split into its code and payload.
struct CommandFrame {
  char code = 0;
  std::string payload;
};

/// Reads one whole frame: ":F", a known code, a payload of that code's length and form, "#". The fixed
/// requests must carry exactly their word; numeric fields hold decimal digits only; the description may
/// hold any byte. Returns std::nullopt for anything else.
std::optional<CommandFrame> parseCommandFrame(std::string_view frame);

/// Payload length of a known command code, or std::nullopt for a code the controller does not know.
std::optional<std::size_t> commandPayloadLength(char code);

}  // namespace merovan::codec
