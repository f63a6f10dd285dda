// Linux serial devices under the COMn names the port lists show and the connect rule reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merovan::platform {

/// The adapter's chip: a port whose name holds it is preselected in the port lists.
inline constexpr std::string_view recognisedAdapterChip = "XR21V1410";
/// Described so that the port lists recognise and preselect it.
inline constexpr std::string_view recognisedAdapterDescription = "XR21V1410 USB UART";
static_assert(recognisedAdapterDescription.starts_with(recognisedAdapterChip));

/// /dev/ttyS0..31 are COM1..COM32, /dev/ttyUSB0..31 COM33..COM64, /dev/ttyACM0..31 COM65..COM96.
/// Any other path has no COM number.
std::optional<int> comNumberOfDevice(std::string_view devicePath);

/// The device of a COM number in the numbering above, std::nullopt outside 1..96.
std::optional<std::string> deviceOfComNumber(int comNumber);

/// "<description> (COMn)".
std::string portDisplayName(std::string_view description, int comNumber);

/// Whether a port-list text is an absolute path, which opens that device directly.
bool isDevicePathText(std::string_view text);

}  // namespace merovan::platform
