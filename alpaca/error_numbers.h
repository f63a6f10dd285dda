// The error numbers an Alpaca answer carries in ErrorNumber.
#pragma once

namespace merovan::alpaca::errors {

inline constexpr int notImplemented = 0x400;
inline constexpr int invalidValue = 0x401;
inline constexpr int valueNotSet = 0x402;
inline constexpr int notConnected = 0x407;
inline constexpr int invalidOperation = 0x40B;
inline constexpr int actionNotImplemented = 0x40C;
/// The driver's own: the line to the controller failed, or its port cannot be had.
inline constexpr int lineFailed = 0x500;
inline constexpr int portUnavailable = 0x501;

}  // namespace merovan::alpaca::errors
