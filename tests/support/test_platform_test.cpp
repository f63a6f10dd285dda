// The test platform bundles the fakes on one clock, with the defaults widget tests start from.
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;

// The tests reach the fakes in two ways: through TestPlatform's own accessors to script and
// inspect them, and through a platform::Platform reference, as code that knows just the interface
// would. They check the starting values, and that timers, ports and boxes run on one virtual
// clock. They also check that two units exclude each other on one device and that two platforms do
// not share files.
TEST(TestPlatformTest, StartsWithAPointSystemWithoutTraceAndBothAreSettable) {
  TestPlatform platform;
  EXPECT_EQ(platform.systemDecimalSeparator(), '.');
  EXPECT_FALSE(platform.traceRequested());
  platform.setDecimalSeparator(',');
  platform.setTraceRequested(true);
  EXPECT_EQ(platform.systemDecimalSeparator(), ',');
  EXPECT_TRUE(platform.traceRequested());
}

TEST(TestPlatformTest, ThreeDistinctPortsAndNoOther) {
  TestPlatform platform;
  EXPECT_NE(&platform.serialPort(0), &platform.serialPort(1));
  EXPECT_NE(&platform.serialPort(1), &platform.serialPort(2));
  EXPECT_THROW(platform.serialPort(3), std::out_of_range);
  EXPECT_THROW(platform.serialPort(-1), std::out_of_range);
}

TEST(TestPlatformTest, TimersPortsAndBoxesShareTheOneClock) {
  TestPlatform platform;
  platform::Platform& seams = platform;
  std::unique_ptr<platform::Timer> timer = seams.createTimer();
  FakeSerialPort& port = platform.serialPort(1);
  ASSERT_TRUE(port.setPort(platform::PortSelection{7, ""}));
  ASSERT_TRUE(port.open());
  timer->setInterval(500ms);
  timer->setTickHandler([&] {
    port.write(":F6ASKP0#");
    // Waiting inside the handler moves the clock on in the middle of a tick, so the box is shown
    // 50 ms after the write.
    seams.clock().wait(50ms);
    seams.messageBoxes().show("tick", "Merovan", platform::BoxIcon::Exclamation, platform::BoxButtons::Ok);
  });
  timer->start();
  // Ticks fall at 500 and 1000 ms. The first ends at 550 and does not push the second back; the
  // second starts at 1000 and its wait carries the clock to 1050, past the target of this call.
  platform.advance(1000ms);
  EXPECT_EQ(port.writes(), (std::vector<PortWrite>{{500ms, ":F6ASKP0#"}, {1000ms, ":F6ASKP0#"}}));
  // An ASSERT, since the next line reads index 1 without a range check.
  ASSERT_EQ(platform.messageBoxes().shown().size(), 2u);
  EXPECT_EQ(platform.messageBoxes().shown()[1].at, 1050ms);
  EXPECT_EQ(platform.clock().now(), 1050ms);
}

TEST(TestPlatformTest, TwoUnitsCannotOpenOneDevice) {
  TestPlatform platform;
  FakeSerialPort& first = platform.serialPort(0);
  FakeSerialPort& second = platform.serialPort(2);
  ASSERT_TRUE(first.setPort(platform::PortSelection{3, ""}));
  ASSERT_TRUE(first.open());
  // Choosing a device that another unit holds is accepted; open() is what refuses it.
  ASSERT_TRUE(second.setPort(platform::PortSelection{3, ""}));
  EXPECT_FALSE(second.open());
  // After the refused open the unit can still be given another device and opened on that.
  ASSERT_TRUE(second.setPort(platform::PortSelection{4, ""}));
  EXPECT_TRUE(second.open());
  second.close();
  first.close();
  // The refusal depends on which ports are open at that moment, so device 3 can be opened once
  // first has let it go.
  ASSERT_TRUE(second.setPort(platform::PortSelection{3, ""}));
  EXPECT_TRUE(second.open());
}

TEST(TestPlatformTest, InventoryAndUrlOpenerGiveWhatTheTestSets) {
  TestPlatform platform;
  platform::Platform& seams = platform;
  EXPECT_TRUE(seams.deviceInventory().deviceNames().empty());
  // One entry is std::nullopt, to show that such gaps keep their place in the list.
  const std::vector<std::optional<std::string>> names{"XR21V1410 USB UART (COM3)", std::nullopt,
                                                      "Communications Port (COM1)"};
  platform.deviceInventory().setDeviceNames(names);
  EXPECT_EQ(seams.deviceInventory().deviceNames(), names);

  EXPECT_EQ(seams.urlOpener().open("https://example.org/a"), platform::UrlOpenOutcome::Opened);
  // Changes the outcome of the next open() but not the recording: both addresses are in the list
  // below.
  platform.urlOpener().setOutcome(platform::UrlOpenOutcome::NoBrowser);
  EXPECT_EQ(seams.urlOpener().open("https://example.org/b"), platform::UrlOpenOutcome::NoBrowser);
  EXPECT_EQ(platform.urlOpener().openedUrls(),
            (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
}

TEST(TestPlatformTest, ProgramFilesLiveInAFolderOfTheirOwn) {
  TestPlatform first;
  TestPlatform second;
  EXPECT_NE(first.programFiles().programFolder(), second.programFiles().programFolder());
  ASSERT_TRUE(first.programFiles().writeWholeFile("Merovan.ini", "COM3"));
  // The same name was written in the first platform's folder, so a shared folder would give "COM3"
  // here.
  EXPECT_EQ(second.programFiles().readFile("Merovan.ini"), std::nullopt);
}

}  // namespace
}  // namespace merovan::testing
