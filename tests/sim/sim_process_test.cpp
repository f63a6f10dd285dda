// The real merovan-sim binary: prints its terminal, answers there, logs, keeps saved settings across a
// restart, registers itself in the port list and leaves it on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "codec/frames.h"
#include "platform/port_registry.h"
#include "sim_process.h"

namespace merovan::sim::testing {
namespace {

// Drives real simulator processes through their options, their terminal and signals, then checks
// replies, exit status, log text and registry entries. Constructing a SimProcess returns once the
// first output line has come or the output has ended, so the registry can be checked right after
// it. Exit status and leftover entries are checked after stop() or waitForExit(), when the process
// is gone. The number given to ask() is the exact length of the expected reply frame.
class SimProcessTest : public ::testing::Test {
 protected:
  std::vector<platform::PortRegistration> listed() const { return platform::registeredPorts(); }

  // Entry files in the registry folder, whether their process runs or not: registeredPorts() skips the
  // entry of a simulator that ended without unregistering, so only this shows that it cleaned up.
  static std::size_t entryFilesLeft() {
    const std::optional<std::filesystem::path> folder = platform::portRegistryFolder();
    // No registry folder counts as no entries.
    if (!folder) return 0;
    const std::filesystem::directory_iterator files(*folder);
    return static_cast<std::size_t>(std::distance(begin(files), end(files)));
  }

  // Asks for the step count until it reads `steps`, within the generous wait.
  static bool reachesStep(TerminalClient& line, std::string_view steps) {
    const auto deadline = std::chrono::steady_clock::now() + generousWait;
    while (std::chrono::steady_clock::now() < deadline) {
      // The reply has 3 characters of head, 7 digits and the closing mark, which makes 11.
      if (line.ask(":F8ASKS0#", 11) == ":F8" + std::string(steps) + "#") return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Built before the test body and destroyed after it, so simulators local to a test start with
  // the variable set and are gone before their folder is removed.
  TempRuntimeFolder runtime;
};

TEST_F(SimProcessTest, AnswersOnItsTerminalLogsEveryFrameAndUnregistersOnSigterm) {
  const auto log = runtime.file("unit1.log");
  SimProcess sim({"--log", log.string()});
  ASSERT_TRUE(sim.devicePath().starts_with("/dev/pts/")) << sim.devicePath();
  const auto ports = listed();
  ASSERT_EQ(ports.size(), 1u);
  // The registry folder is new and empty, so the first simulator gets 97.
  EXPECT_EQ(ports[0].comNumber, 97);
  EXPECT_EQ(ports[0].devicePath, sim.devicePath());

  TerminalClient line(sim.devicePath());
  ASSERT_TRUE(line.isOpen());
  EXPECT_EQ(line.ask(":FVERSIO#", 11), ":FV1200315#");
  EXPECT_EQ(line.ask(":FIDCODE#", 16), ":FIMRVSIM-COM97#");
  EXPECT_EQ(line.ask(":FMDESCR#", 19), ":FMSimulator COM97#");
  line.send(":F90008000#");
  // The move may still be under way, so the position is asked for repeatedly.
  EXPECT_TRUE(reachesStep(line, "0008000"));

  // A result of 0 shows that the signal was handled: a process killed by SIGTERM would give
  // std::nullopt. The log is read after this, when its last line has been written.
  EXPECT_EQ(sim.stop(SIGTERM), 0);
  EXPECT_EQ(entryFilesLeft(), 0u);
  const auto text = fileText(log);
  for (std::string_view expected :
       {"---        started on /dev/pts/", " ms  rx         :FVERSIO#\n", " ms  tx         :FV1200315#\n",
        " ms  rx         :F90008000#\n", " ms  tx         :F80008000#\n", "---        stopped\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

TEST_F(SimProcessTest, SavedSettingsAndPositionSurviveARestart) {
  const auto state = runtime.file("unit1.state");
  {
    SimProcess sim({"--state", state.string()});
    TerminalClient line(sim.devicePath());
    // Three frames go out in a single write, so the simulator has to separate them itself.
    line.send(":Fg00350#" + codec::descriptionFrame("Kept scope") + ":FB0001234#");
    line.send(":FFPOWER#");
    // The save is done once the simulator has answered a request sent after it.
    EXPECT_EQ(line.ask(":FLSPCOM#", 5), ":FL2#");
    // The first simulator must be gone before the second one starts from the same state file.
    EXPECT_EQ(sim.stop(SIGTERM), 0);
  }
  SimProcess restarted({"--state", state.string()});
  TerminalClient line(restarted.devicePath());
  EXPECT_EQ(line.ask(":FGSPMAX#", 9), ":FG00350#");
  // Of the 19 characters the head takes 3 and the closing mark 1, which leaves 15 for the
  // description field.
  EXPECT_EQ(line.ask(":FMDESCR#", 19), ":FM" + codec::descriptionField("Kept scope") + "#");
  EXPECT_EQ(line.ask(":F8ASKS0#", 11), ":F80001234#");
}

TEST_F(SimProcessTest, SeveralRunSideBySideEachOnItsOwnPort) {
  SimProcess first({});
  SimProcess second({"--identity", "SECOND"});
  ASSERT_FALSE(first.devicePath().empty());
  ASSERT_FALSE(second.devicePath().empty());
  EXPECT_NE(first.devicePath(), second.devicePath());
  const auto ports = listed();
  ASSERT_EQ(ports.size(), 2u);
  // The sum leaves the order of the list open: 97 then 98 passes as well as 98 then 97.
  EXPECT_EQ(ports[0].comNumber + ports[1].comNumber, 97 + 98);

  TerminalClient firstLine(first.devicePath());
  TerminalClient secondLine(second.devicePath());
  // The six letters are filled up with six spaces to the 12 characters of the field.
  EXPECT_EQ(secondLine.ask(":FIDCODE#", 16), ":FISECOND      #");
  // Cut before the number, since either simulator may have been given 97.
  EXPECT_EQ(firstLine.ask(":FIDCODE#", 16).substr(0, 13), ":FIMRVSIM-COM");
}

TEST_F(SimProcessTest, SigintAndSighupAlsoUnregister) {
  for (const int signal : {SIGINT, SIGHUP}) {
    SimProcess sim({});
    // In the second round this also shows that the first simulator's entry is gone.
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(sim.stop(signal), 0) << signal;
    EXPECT_EQ(entryFilesLeft(), 0u) << signal;
  }
}

TEST_F(SimProcessTest, HangingUpClosesTheLineEndsAndUnregisters) {
  SimProcess sim({"--hang-up-after", "0.5"});
  TerminalClient line(sim.devicePath());
  ASSERT_TRUE(line.isOpen());
  EXPECT_TRUE(line.waitForHangUp());
  EXPECT_EQ(sim.waitForExit(), 0);
  EXPECT_EQ(entryFilesLeft(), 0u);
}

TEST_F(SimProcessTest, AHangUpFrameClosesTheLineAsItArrivesAndIsLogged) {
  const auto log = runtime.file("sim.log");
  SimProcess sim({"--hang-up-on", ":F1MUP00#", "--log", log.string()});
  TerminalClient line(sim.devicePath());
  ASSERT_TRUE(line.isOpen());
  // An ordinary frame is answered first, so the later hang-up can be put down to the chosen frame.
  EXPECT_EQ(line.ask(":F8ASKS0#", 11).substr(0, 3), ":F8");
  line.send(":F1MUP00#");
  EXPECT_TRUE(line.waitForHangUp());
  EXPECT_EQ(sim.waitForExit(), 0);
  EXPECT_EQ(entryFilesLeft(), 0u);
  const std::string logged = fileText(log);
  EXPECT_NE(logged.find("hung up on :F1MUP00#"), std::string::npos) << logged;
  // The frame appears in the hang-up line alone and not as an ordinary received frame.
  EXPECT_EQ(logged.find("rx         :F1MUP00#"), std::string::npos) << logged;
}

TEST_F(SimProcessTest, WithoutRegistrationItIsNotListedButAnswers) {
  SimProcess sim({"--no-register"});
  EXPECT_TRUE(listed().empty());
  TerminalClient line(sim.devicePath());
  // Without a registered port the identity carries no COM number, and spaces fill the field.
  EXPECT_EQ(line.ask(":FIDCODE#", 16), ":FIMRVSIM      #");
}

TEST_F(SimProcessTest, AnUnreadableStateFileStopsItBeforeItIsListed) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // simulator reads it.
  const auto state = runtime.file("broken.state");
  { std::ofstream(state) << "slew-rate fast\n"; }
  SimProcess sim({"--state", state.string()});
  // The output ended without a line, which leaves the path empty.
  EXPECT_EQ(sim.devicePath(), "");
  EXPECT_EQ(sim.waitForExit(), 1);
  EXPECT_EQ(entryFilesLeft(), 0u);
}

TEST_F(SimProcessTest, HelpAndUsageErrors) {
  SimProcess help({"--help"});
  // devicePath() is simply the first line printed, which here is the usage text.
  EXPECT_EQ(help.devicePath(), "Usage: merovan-sim [options]");
  EXPECT_EQ(help.waitForExit(), 0);
  SimProcess wrong({"--garbage", "none"});
  // Usage errors give 2, while an unreadable state file gives 1.
  EXPECT_EQ(wrong.waitForExit(), 2);
  EXPECT_TRUE(listed().empty());
}

}  // namespace
}  // namespace merovan::sim::testing
