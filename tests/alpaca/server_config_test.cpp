// The configuration file: read tolerantly line by line, written whole, UniqueIDs made once and kept.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace merovan::alpaca {
namespace {

namespace fs = std::filesystem;

// Two different UUIDs, both in the plain lower-case form. The tests compare against these exact
// strings, so a UniqueID changed in case or spacing while being read or written would show up as a
// mismatch.
constexpr const char* idA = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* idB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// One text packs together the forms the reader tolerates: a comment, a blank line, a CRLF ending,
// spaces around or missing beside '=', and a last line with no newline. The lines of device 2
// stand on both sides of those of device 0, so settings must be gathered by number and not by
// position.
TEST(ServerConfigReading, TakesEachDeviceFromItsLines) {
  const ConfigReading reading = parseServerConfig(
      "# a comment\n"
      "\n"
      "device.2.port = /dev/serial/by-id/usb-Exar-if00\r\n"
      "  device.2.uniqueid=0f8fad5b-d9cb-469f-a165-70867728950e  \n"
      "device.0.uniqueid = {7c9e6679-7425-40de-944b-e07fc1f90ae7}\n"
      "device.0.port =\n"
      "device.2.port = /dev/ttyUSB1");
  EXPECT_TRUE(reading.warnings.empty()) << ::testing::PrintToString(reading.warnings);
  ASSERT_TRUE(reading.config.devices[0]);
  // An empty port still makes an entry: "device.0.port =" gives a device whose path is "". Device
  // 1 is never named and has no entry at all. Code that dereferences an entry must keep these two
  // states apart.
  EXPECT_EQ(reading.config.devices[0]->portPath, "");
  // The braces stay: a UUID in braces is accepted and stored just as it was written.
  EXPECT_EQ(reading.config.devices[0]->uniqueId, "{7c9e6679-7425-40de-944b-e07fc1f90ae7}");
  EXPECT_FALSE(reading.config.devices[1]);
  ASSERT_TRUE(reading.config.devices[2]);
  EXPECT_EQ(reading.config.devices[2]->portPath, "/dev/ttyUSB1");  // the later line holds
  EXPECT_EQ(reading.config.devices[2]->uniqueId, idA);
}

struct BrokenLineCase {
  const char* name;
  const char* line;
  const char* warning;
};

// GoogleTest finds this by argument lookup when it prints the parameter. Without it the struct
// would be printed as raw bytes, which hold pointer values and say nothing about the case.
void PrintTo(const BrokenLineCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerConfigBrokenLineTest : public ::testing::TestWithParam<BrokenLineCase> {};

// Each broken line between two good ones is skipped with its line number; the good ones still hold.
TEST_P(ServerConfigBrokenLineTest, IsSkippedWithAWarning) {
  // The case under test lands on the second line, between two good settings of device 1. The text
  // ends without a newline, so the last setting must be read even so.
  const ConfigReading reading = parseServerConfig(std::string("device.1.port = /dev/ttyUSB0\n") +
                                                  GetParam().line + "\ndevice.1.uniqueid = " + idB);
  // This has to stop the test when the count is wrong, because the next check indexes the first
  // warning.
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_EQ(reading.warnings[0], std::string("line 2 skipped: ") + GetParam().warning);
  ASSERT_TRUE(reading.config.devices[1]);
  EXPECT_EQ(reading.config.devices[1]->portPath, "/dev/ttyUSB0");
  EXPECT_EQ(reading.config.devices[1]->uniqueId, idB);
  // Several cases have a correct key for device 0 and a bad value, such as a relative port. A
  // refused value must not leave an empty entry behind, or device 0 would seem configured.
  EXPECT_FALSE(reading.config.devices[0]);
  EXPECT_FALSE(reading.config.devices[2]);
}

// Keys are matched exactly: capitals, a fourth device, a two-digit number and an unknown field all
// get the same answer. An empty value is refused for a UniqueID, though it is allowed for a port.
// In the binary case the warning repeats the key's bytes unchanged, so the reader must not depend
// on the text being printable.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerConfigBrokenLineTest,
    ::testing::Values(
        BrokenLineCase{"no_equals", "device.0.port /dev/ttyUSB1", "it has no '='"},
        BrokenLineCase{"unknown_key", "listen = 0.0.0.0",
                       "'listen' is not a setting (device.0.port to device.2.uniqueid)"},
        BrokenLineCase{"device_three", "device.3.port = /dev/ttyUSB1",
                       "'device.3.port' is not a setting (device.0.port to device.2.uniqueid)"},
        BrokenLineCase{"device_two_digits", "device.10.port = /dev/ttyUSB1",
                       "'device.10.port' is not a setting (device.0.port to device.2.uniqueid)"},
        BrokenLineCase{"unknown_field", "device.0.baud = 9600",
                       "'device.0.baud' is not a setting (device.0.port to device.2.uniqueid)"},
        BrokenLineCase{"key_in_capitals", "Device.0.Port = /dev/ttyUSB1",
                       "'Device.0.Port' is not a setting (device.0.port to device.2.uniqueid)"},
        BrokenLineCase{"relative_port", "device.0.port = ttyUSB1",
                       "the port 'ttyUSB1' is not an absolute path"},
        BrokenLineCase{"uniqueid_not_a_uuid", "device.0.uniqueid = focuser-0", "'focuser-0' is not a UUID"},
        BrokenLineCase{"uniqueid_empty", "device.0.uniqueid =", "'' is not a UUID"},
        BrokenLineCase{"binary_bytes", "\x01\xff\xfe=\x80",
                       "'\x01\xff\xfe' is not a setting (device.0.port to device.2.uniqueid)"}));

TEST(ServerConfigReading, GivesAnIdentityOnlyToADeviceWithoutOne) {
  // Device 0 has only a port and device 1 only a UniqueID: either line alone is enough to make an
  // entry, and the missing half stays an empty string.
  ConfigReading reading =
      parseServerConfig(std::string("device.0.port = /dev/ttyUSB0\ndevice.1.uniqueid = ") + idA);
  ASSERT_TRUE(reading.config.devices[0]);
  EXPECT_EQ(reading.config.devices[0]->uniqueId, "");
  // The result tells whether an identity was added: true here, because device 0 lacked one, and
  // false on the second call below, when nothing is left to fill.
  EXPECT_TRUE(giveMissingIdentities(reading.config));
  // A UUID in text is 36 characters long: 32 hex digits and 4 hyphens, so the made one has no
  // braces.
  EXPECT_EQ(reading.config.devices[0]->uniqueId.size(), 36u);
  EXPECT_EQ(reading.config.devices[1]->uniqueId, idA);
  EXPECT_FALSE(reading.config.devices[2]);
  // Kept as a copy, so that the second call is compared with the earlier value and not with the
  // field it might have changed.
  const std::string made = reading.config.devices[0]->uniqueId;
  EXPECT_FALSE(giveMissingIdentities(reading.config));
  EXPECT_EQ(reading.config.devices[0]->uniqueId, made);
}

TEST(ServerConfigDevices, KeepTheirIdentityAcrossPortChangesAndDifferFromEachOther) {
  ServerConfig config;
  EXPECT_FALSE(servesAnyDevice(config));
  configureDevice(config, 1, "/dev/ttyUSB0");
  ASSERT_TRUE(config.devices[1]);
  const std::string first = config.devices[1]->uniqueId;
  EXPECT_EQ(first.size(), 36u);
  // Taking the port away empties the path but keeps the entry. If the entry were dropped here, the
  // next call would make a new UniqueID and clients would lose the device they know.
  configureDevice(config, 1, "");
  configureDevice(config, 1, "/dev/ttyACM0");
  EXPECT_EQ(config.devices[1]->uniqueId, first);
  EXPECT_EQ(config.devices[1]->portPath, "/dev/ttyACM0");
  // Device 0 gets the very path device 1 had at first. An identity derived from the port would be
  // equal to the earlier one, so this shows that it is not.
  configureDevice(config, 0, "/dev/ttyUSB0");
  EXPECT_NE(config.devices[0]->uniqueId, first);
  EXPECT_FALSE(config.devices[2]);
  EXPECT_TRUE(servesAnyDevice(config));
}

TEST(ServerConfigText, IsWrittenAsExpectedAndReadBackTheSame) {
  ServerConfig config;
  config.devices[0] = DeviceSettings{"", idA};
  config.devices[2] = DeviceSettings{"/dev/serial/by-id/usb-Exar-if00", idB};
  const std::string text = serverConfigText(config);
  // The whole text is pinned: devices in rising order, port before UniqueID, no space after '='
  // for an empty port, and no lines for device 1, which has no entry.
  EXPECT_EQ(
      text,
      "# merovan-alpaca's devices: the serial port of each device number and the UniqueID clients know it "
      "by.\n# Written whole by the server; see merovan-alpaca(1).\n"
      "device.0.port =\n"
      "device.0.uniqueid = 0f8fad5b-d9cb-469f-a165-70867728950e\n"
      "device.2.port = /dev/serial/by-id/usb-Exar-if00\n"
      "device.2.uniqueid = 7c9e6679-7425-40de-944b-e07fc1f90ae7\n");
  const ConfigReading back = parseServerConfig(text);
  EXPECT_TRUE(back.warnings.empty());
  for (int number = 0; number < deviceCount; ++number) {
    // Presence is compared first, and a mismatch ends the test. After the skip below, both sides
    // are therefore known to hold a value when they are dereferenced.
    ASSERT_EQ(back.config.devices[number].has_value(), config.devices[number].has_value()) << number;
    if (!config.devices[number]) continue;
    EXPECT_EQ(back.config.devices[number]->portPath, config.devices[number]->portPath);
    EXPECT_EQ(back.config.devices[number]->uniqueId, config.devices[number]->uniqueId);
  }
}

class ServerConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the made name over the six X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/merovan-alpaca-config-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads the file in one go. A file that cannot be opened gives an empty string, so a missing
  // file shows up as a text mismatch.
  static std::string contents(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

// A missing file is the normal state before anything is saved, so it stays silent. A path that
// exists but cannot be read does give a warning, as a later test checks.
TEST_F(ServerConfigFileTest, AMissingFileIsAnEmptyConfigurationWithoutWarning) {
  const ConfigReading reading = readServerConfig(folder_ / "none.conf");
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_FALSE(servesAnyDevice(reading.config));
}

TEST_F(ServerConfigFileTest, IsWrittenWholeIntoNewFoldersForTheUserAlone) {
  // Neither "config" nor "merovan" exists yet, so the writer has to make both levels.
  const fs::path path = folder_ / "config" / "merovan" / "alpaca.conf";
  ServerConfig config;
  configureDevice(config, 1, "/dev/ttyUSB0");
  ASSERT_TRUE(writeServerConfig(path, config));
  EXPECT_EQ(contents(path), serverConfigText(config));
  // The mask keeps only the nine permission bits, leaving out the others such as setgid. What
  // remains must be 0700: everything for the owner, nothing for group or others.
  EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  configureDevice(config, 1, "/dev/ttyACM0");
  ASSERT_TRUE(writeServerConfig(path, config));
  const ConfigReading back = readServerConfig(path);
  ASSERT_TRUE(back.config.devices[1]);
  EXPECT_EQ(back.config.devices[1]->portPath, "/dev/ttyACM0");
  EXPECT_EQ(back.config.devices[1]->uniqueId, config.devices[1]->uniqueId);
  // Nothing is left beside it: the new file was renamed over the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ServerConfigFileTest, AFolderThatCannotBeMadeLeavesNothingWritten) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // write below is tried.
  std::ofstream(folder_ / "plain") << "a file, not a folder";
  ServerConfig config;
  configureDevice(config, 0, "/dev/ttyUSB0");
  EXPECT_FALSE(writeServerConfig(folder_ / "plain" / "alpaca.conf", config));
  EXPECT_EQ(contents(folder_ / "plain"), "a file, not a folder");
}

TEST_F(ServerConfigFileTest, AFileThatCannotBeReadIsToldAndServesNothing) {
  // A folder cannot be read as a file by any user, so this fails for root too, which taking away
  // read permission would not do.
  fs::create_directory(folder_ / "alpaca.conf");  // a folder where the file should be
  const ConfigReading reading = readServerConfig(folder_ / "alpaca.conf");
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_EQ(reading.warnings[0],
            "cannot read " + (folder_ / "alpaca.conf").string() + ": no devices are configured from it");
  EXPECT_FALSE(servesAnyDevice(reading.config));
}

struct DefaultPathCase {
  const char* name;
  const char* configHome;  ///< nullptr: unset
  const char* home;
  std::optional<std::string> expected;
};

void PrintTo(const DefaultPathCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerConfigDefaultPathTest : public ::testing::TestWithParam<DefaultPathCase> {};

// A null value removes the variable, while "" leaves it set but empty. The cases need both, since
// the two states reach the program differently.
void setOrUnset(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

TEST_P(ServerConfigDefaultPathTest, FollowsTheXdgRules) {
  // The values are copied into strings because a later setenv or unsetenv may invalidate the
  // pointers getenv returned.
  const std::string oldConfigHome = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setOrUnset("XDG_CONFIG_HOME", GetParam().configHome);
  setOrUnset("HOME", GetParam().home);
  const std::optional<fs::path> path = defaultConfigPath();
  ::setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
  ::setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, GetParam().expected);
}

// An unset, an empty and a relative XDG_CONFIG_HOME all fall back to .config under HOME. HOME must
// itself be an absolute path; if it is unset or relative there is no default path at all, rather
// than one that depends on the working directory.
INSTANTIATE_TEST_SUITE_P(
    Environments, ServerConfigDefaultPathTest,
    ::testing::Values(
        DefaultPathCase{"config_home", "/x/config", "/home/u", "/x/config/merovan/alpaca.conf"},
        DefaultPathCase{"config_home_unset", nullptr, "/home/u", "/home/u/.config/merovan/alpaca.conf"},
        DefaultPathCase{"config_home_empty", "", "/home/u", "/home/u/.config/merovan/alpaca.conf"},
        DefaultPathCase{"config_home_relative", "config", "/home/u", "/home/u/.config/merovan/alpaca.conf"},
        DefaultPathCase{"no_home", nullptr, nullptr, std::nullopt},
        DefaultPathCase{"relative_home", nullptr, "home", std::nullopt}));

}  // namespace
}  // namespace merovan::alpaca
