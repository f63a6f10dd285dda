// merovan-alpaca's command line read into options, or into the help, the version or a refusal.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace merovan::alpaca {
namespace {

// Runs readCommandLine on whole argument lists and checks which outcome comes back: ServerOptions
// to run with, or a CommandLineExit with a status and the texts out and err. Accepted options are
// compared field by field, refusals by their full message, and help and version by their answers.
// The program name stands first in each list, as in a real command line; the table tests put it in
// front of the row's own arguments.
struct OptionsCase {
  const char* name;
  QStringList arguments;
  ServerOptions expected;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside OptionsCase; without
// it a failing row would be printed as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << c.name;
}

// Builds a row's expected options from the struct's defaults, changed only where the row says, so
// each row also checks that the options it does not name keep their defaults. The auto parameter
// makes this a template, which lets every row pass its own lambda.
ServerOptions with(auto change) {
  ServerOptions options;
  change(options);
  return options;
}

class CommandLineOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLineOptionsTest, ReadsTheOptions) {
  QStringList arguments{"merovan-alpaca"};
  arguments += GetParam().arguments;
  const CommandLineOutcome outcome = readCommandLine(arguments);
  // Stops the test on a refusal, since the std::get below would throw. The message after the check
  // is evaluated only when it fails, so its own std::get does no harm on a pass.
  ASSERT_TRUE(std::holds_alternative<ServerOptions>(outcome)) << std::get<CommandLineExit>(outcome).err;
  const ServerOptions& options = std::get<ServerOptions>(outcome);
  EXPECT_EQ(options.listenAddress, GetParam().expected.listenAddress);
  EXPECT_EQ(options.httpPort, GetParam().expected.httpPort);
  EXPECT_EQ(options.discoveryPort, GetParam().expected.discoveryPort);
  EXPECT_EQ(options.configFile, GetParam().expected.configFile);
  EXPECT_EQ(options.devicePorts, GetParam().expected.devicePorts);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineOptionsTest,
    ::testing::Values(
        OptionsCase{"defaults", {}, with([](ServerOptions& o) {
                      // The defaults are spelled out here, so a changed address or port default
                      // makes this row fail.
                      o.listenAddress = "127.0.0.1";
                      o.httpPort = 11111;
                      o.discoveryPort = 32227;
                    })},
        OptionsCase{"every_network", {"--listen", "0.0.0.0"}, with([](ServerOptions& o) {
                      o.listenAddress = "0.0.0.0";
                    })},
        OptionsCase{
            "ipv6_with_equals", {"--listen=::1"}, with([](ServerOptions& o) { o.listenAddress = "::1"; })},
        OptionsCase{"ports_at_their_bounds",
                    {"--http-port", "65535", "--discovery-port", "1"},
                    with([](ServerOptions& o) {
                      // 65535 is the highest port and 1 the lowest; for discovery, 0 is accepted
                      // too and means none, as the next row shows.
                      o.httpPort = 65535;
                      o.discoveryPort = 1;
                    })},
        OptionsCase{
            "discovery_off", {"--discovery-port=0"}, with([](ServerOptions& o) { o.discoveryPort = 0; })},
        OptionsCase{"config_file", {"--config", "/etc/merovan/alpaca.conf"}, with([](ServerOptions& o) {
                      o.configFile = "/etc/merovan/alpaca.conf";
                    })},
        OptionsCase{"devices_in_the_order_given",
                    {"--device", "2=/dev/serial/by-id/usb-x", "--device=0=/dev/pts/7", "--device", "1=none"},
                    with([](ServerOptions& o) {
                      // The list keeps the order of the command line, not that of the device
                      // numbers, and the word none becomes an empty path. In --device=0=/dev/pts/7
                      // the first equals sign ends the option's name and the second ends the
                      // device number.
                      o.devicePorts = {{2, "/dev/serial/by-id/usb-x"}, {0, "/dev/pts/7"}, {1, ""}};
                    })},
        OptionsCase{"port_path_with_equals_sign", {"--device", "0=/dev/odd=name"}, with([](ServerOptions& o) {
                      // Only the first equals sign parts number from port, so 0=/dev/odd=name
                      // gives device 0 and the path /dev/odd=name.
                      o.devicePorts = {{0, "/dev/odd=name"}};
                    })}));

struct RefusalCase {
  const char* name;
  QStringList arguments;
  const char* message;  ///< the line before the hint
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandLineRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CommandLineRefusalTest, NamesTheFaultWithStatusTwo) {
  QStringList arguments{"merovan-alpaca"};
  arguments += GetParam().arguments;
  const CommandLineOutcome outcome = readCommandLine(arguments);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(outcome));
  const CommandLineExit& exit = std::get<CommandLineExit>(outcome);
  EXPECT_EQ(exit.status, 2);
  EXPECT_EQ(exit.out, "");
  // The whole text is compared, so a change to the wording, the hint or the last line break must
  // be made here too.
  EXPECT_EQ(exit.err, std::string("merovan-alpaca: ") + GetParam().message +
                          "\nTry 'merovan-alpaca --help' for more information.\n");
}

// A message quotes the part at fault rather than the whole argument: 3=/dev/ttyUSB0 is refused for
// '3', 0=ttyUSB0 for 'ttyUSB0'. Numbers are digits alone, so +80 and -0 are refused although 80
// and 0 would be in range. A second --http-port is an error instead of replacing the first, while
// --device may be repeated as long as the device number differs.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CommandLineRefusalTest,
    ::testing::Values(
        RefusalCase{"unknown_option", {"--bogus"}, "Unknown option 'bogus'."},
        RefusalCase{"stray_argument", {"stray"}, "Unexpected argument 'stray'."},
        RefusalCase{"missing_value", {"--http-port"}, "Missing value after '--http-port'."},
        RefusalCase{"host_name",
                    {"--listen", "localhost"},
                    "--listen 'localhost' is not an IP address (for example 127.0.0.1 or 0.0.0.0)."},
        RefusalCase{"address_out_of_range",
                    {"--listen", "127.0.0.256"},
                    "--listen '127.0.0.256' is not an IP address (for example 127.0.0.1 or 0.0.0.0)."},
        RefusalCase{"http_port_zero", {"--http-port", "0"}, "--http-port '0' is not a port (1 to 65535)."},
        RefusalCase{"http_port_too_large",
                    {"--http-port", "65536"},
                    "--http-port '65536' is not a port (1 to 65535)."},
        RefusalCase{
            "http_port_signed", {"--http-port", "+80"}, "--http-port '+80' is not a port (1 to 65535)."},
        RefusalCase{
            "http_port_text", {"--http-port", "80a"}, "--http-port '80a' is not a port (1 to 65535)."},
        RefusalCase{"discovery_port_negative",
                    {"--discovery-port", "-1"},
                    "--discovery-port '-1' is not a port (1 to 65535, or 0 for none)."},
        RefusalCase{"http_port_twice",
                    {"--http-port", "1", "--http-port", "2"},
                    "--http-port is given more than once."},
        RefusalCase{"empty_config", {"--config="}, "--config needs a file name."},
        RefusalCase{"device_without_equals",
                    {"--device", "0"},
                    "--device '0' is not N=PORT (for example 0=/dev/ttyUSB0)."},
        RefusalCase{"device_number_three",
                    {"--device", "3=/dev/ttyUSB0"},
                    "--device '3' is not a device number (0 to 2)."},
        RefusalCase{"device_number_signed",
                    {"--device", "-0=/dev/ttyUSB0"},
                    "--device '-0' is not a device number (0 to 2)."},
        RefusalCase{"device_number_missing",
                    {"--device", "=/dev/ttyUSB0"},
                    "--device '' is not a device number (0 to 2)."},
        RefusalCase{
            "relative_port",
            {"--device", "0=ttyUSB0"},
            "--device 'ttyUSB0' is not the absolute path of a port (for example /dev/ttyUSB0), nor none."},
        RefusalCase{"empty_port",
                    {"--device", "0="},
                    "--device '' is not the absolute path of a port (for example /dev/ttyUSB0), nor none."},
        RefusalCase{"device_twice",
                    {"--device", "1=/dev/a", "--device", "1=/dev/b"},
                    "--device gives device 1 more than once."}));

TEST(CommandLineAnswers, HelpAndVersionEndTheRunWithStatusZero) {
  for (const char* help : {"-h", "--help"}) {
    // The x after --listen is no IP address and would be refused by itself; help given on the same
    // line wins over that fault.
    const auto exit = std::get<CommandLineExit>(readCommandLine({"merovan-alpaca", help, "--listen", "x"}));
    EXPECT_EQ(exit.status, 0) << help;
    // Only the opening line and the option names are checked, so the descriptions can be reworded
    // freely.
    EXPECT_TRUE(exit.out.starts_with("Usage: merovan-alpaca [options]\n")) << exit.out;
    for (const char* option : {"--listen ADDRESS", "--http-port N", "--discovery-port N", "--config FILE",
                               "--device N=PORT", "--version"})
      EXPECT_NE(exit.out.find(option), std::string::npos) << option;
    EXPECT_EQ(exit.err, "");
  }
  for (const char* version : {"-v", "--version"}) {
    const auto exit = std::get<CommandLineExit>(readCommandLine({"merovan-alpaca", version}));
    EXPECT_EQ(exit.status, 0);
    // MEROVAN_TEST_VERSION must expand to a string literal, because it is joined to its neighbours
    // at compile time.
    EXPECT_EQ(exit.out, "merovan-alpaca " MEROVAN_TEST_VERSION "\n");
  }
}

}  // namespace
}  // namespace merovan::alpaca
