// The wire check every widget test makes: each write is exactly one frame of the command grammar.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/fake_serial_port.h"
#include "support/test_platform.h"

namespace merovan::testing {

/// Fails on the first write (refused ones included) that is not exactly one well-formed frame, naming
/// the port, the virtual time and the bytes.
::testing::AssertionResult allWritesAreWellFormedFrames(const FakeSerialPort& port,
                                                        std::string_view portName = "port");

/// The same for the ports of units 0, 1 and 2, named "unit 0" and so on.
::testing::AssertionResult allWritesAreWellFormedFrames(const TestPlatform& platform);

}  // namespace merovan::testing
