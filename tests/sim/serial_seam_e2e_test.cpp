// End to end: the program's real serial seam opens a running merovan-sim by its registered COM number
// and exchanges the frames of connecting, reading out, writing settings and moving.
#include <gtest/gtest.h>

#include <QTest>

#include "codec/frames.h"
#include "platform/port_registry.h"
#include "platform/qt/qt_serial_port.h"
#include "sim_process.h"

namespace merovan::sim::testing {
namespace {

constexpr int generousWaitMs = std::chrono::duration_cast<std::chrono::milliseconds>(generousWait).count();

class SerialSeamE2E : public ::testing::Test {
 protected:
  // Opens the seam on COM97, the first number a simulator registers.
  bool openFirstSimulator() {
    port.setReceiveHandler([this](char byte) { received.push_back(byte); });
    return port.setPort({.comNumber = platform::firstRegisteredComNumber, .devicePath = {}}) && port.open();
  }

  // Writes `frames` and waits for `count` more bytes; returns them.
  std::string exchange(std::string_view frames, std::size_t count) {
    const auto start = received.size();
    EXPECT_TRUE(port.write(frames)) << frames;
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= start + count; }, generousWaitMs)) << frames;
    return received.substr(start);
  }

  TempRuntimeFolder runtime;
  std::string received;
  platform::qt::QtSerialPort port{std::make_shared<platform::qt::HandlerGate>()};
};

TEST_F(SerialSeamE2E, ConnectReadOutWriteAndMove) {
  SimProcess sim({"--log", runtime.file("unit.log").string()});
  ASSERT_TRUE(openFirstSimulator());

  EXPECT_EQ(exchange(codec::askHardwareFrame, 11), ":FV1200315#");
  EXPECT_EQ(exchange(codec::askIdentityFrame, 16), ":FIMRVSIM-COM97#");
  const std::string readOut = std::string(codec::askAccelRampFrame) +
                              std::string(codec::askDescriptionFrame) +
                              std::string(codec::askTempSamplesFrame) + std::string(codec::askSlewRateFrame) +
                              std::string(codec::askTempCompFrame) + std::string(codec::askGearRatioFrame) +
                              std::string(codec::askFirmwareFrame) + std::string(codec::askMaxTravelFrame);
  EXPECT_EQ(exchange(readOut, 79),
            ":FH02000#:FMSimulator COM97#:FL2#:FG00500#:F710001#:FE20940#:FN2162110#:F40014323#");

  // The WRITE burst with model 4, coefficient 0.1, compensation on, then the read-out again.
  for (const auto& frame :
       {codec::tempCompFrame(4, 100, true), codec::gearRatioFrame(20940), codec::maxTravelFrame(14327),
        codec::slewRateFrame(350), codec::accelRampFrame(1500), codec::tempSamplesFrame(3),
        codec::descriptionFrame("Focuser Unit 1")}) {
    ASSERT_TRUE(port.write(frame)) << frame;
  }
  EXPECT_EQ(exchange(readOut, 79),
            ":FH01500#:FMFocuser Unit 1 #:FL3#:FG00350#:F710024#:FE20940#:FN2162110#:F40014327#");

  // A move, polled until it ends on its target.
  ASSERT_TRUE(port.write(codec::gotoAbsoluteFrame(9000)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return exchange(codec::askStepCountFrame, 11) == ":F80009000#"; },
                              generousWaitMs));
  EXPECT_EQ(exchange(codec::askPositionFrame, 9), ":F601885#");  // 9000 steps at 0.2094
  port.close();
  EXPECT_EQ(sim.stop(), 0);
}

TEST_F(SerialSeamE2E, RepliesSentSlowlyAmidNoiseArriveWhole) {
  SimProcess sim({"--slow", "5", "--garbage", "20"});
  ASSERT_TRUE(openFirstSimulator());
  ASSERT_TRUE(port.write(codec::askTempCompFrame));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return received.find(":F710001#") != std::string::npos; }, generousWaitMs))
      << received;
}

TEST_F(SerialSeamE2E, AHangUpMakesTheNextWriteFail) {
  SimProcess sim({"--hang-up-after", "0.5"});
  ASSERT_TRUE(openFirstSimulator());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !port.write(codec::askPositionFrame); }, generousWaitMs));
  EXPECT_EQ(sim.waitForExit(), 0);
}

}  // namespace
}  // namespace merovan::sim::testing
