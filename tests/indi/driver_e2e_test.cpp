// The real driver under indiserver, talking to merovan-sim on a pseudo-terminal, driven as any client
// drives it: with indi_setprop and indi_getprop through the server's port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/qt/handler_gate.h"
#include "platform/qt/qt_serial_port.h"
#include "property_watch.h"
#include "sim_process.h"

// Runs the driver as its own process under indiserver and checks it from outside through INDI
// properties. Each test gets a temporary folder, which serves as the server's home, and a server
// on a free port; the test body then starts a simulator and has the driver connect to the
// simulator's device path. Commands go in through indi_setprop, and results come back by polling
// indi_getprop or from a PropertyWatch, which keeps the updates and messages that polling could
// miss. What reached the controller is read from the simulator's log file, so both ends of a
// command are checked. Everything crosses process borders, so results are waited for up to a
// deadline.
extern char** environ;

namespace merovan::indi::testing {
namespace {

using namespace std::chrono_literals;
using sim::testing::fileText;
using sim::testing::generousWait;
using sim::testing::SimProcess;
using sim::testing::TempRuntimeFolder;
using RealClock = std::chrono::steady_clock;

// Stands before the property name in get and set, and the test of the saved configuration finds it
// again in the name of the driver's configuration file.
constexpr const char* device = "Merovan Focuser";

// Walks the folders of PATH in order and gives the first one holding an executable of that name.
// An unset PATH counts as an empty list, so nothing is found.
std::optional<std::string> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

bool clientToolsInstalled() {
  return onPath("indiserver") && onPath("indi_getprop") && onPath("indi_setprop");
}

/// Runs `words` to its end; its standard output, and the exit status in `status`.
std::string run(const std::vector<std::string>& words, int* status = nullptr) {
  // The child's standard output is joined to the write end of this pipe. Standard error is left
  // alone, so complaints of the tools appear in the test's own output and not in the returned
  // text.
  int output[2];
  if (::pipe(output) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  // The argument list needs writable character pointers, which the constant words cannot give. The
  // copy must outlive the spawn call, because the pointers lead into its strings.
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  std::string text;
  char bytes[4096];
  // Reading stops at end of file, which comes only when no write end is left open: the parent has
  // just closed its own, and the child's go when it exits. After a failed spawn the loop is not
  // entered.
  for (ssize_t got; spawned == 0 && (got = ::read(output[0], bytes, sizeof bytes)) > 0;)
    text.append(bytes, static_cast<std::size_t>(got));
  ::close(output[0]);
  // The child is waited for only after its output has been read to the end. The other way round, a
  // child with more output than the pipe holds would block on writing while the parent waits for
  // it to exit.
  int waitStatus = 0;
  if (spawned == 0) ::waitpid(pid, &waitStatus, 0);
  // A program that could not be started or was ended by a signal gives -1, which no exit status
  // can equal, so a caller testing for 0 sees both as failures.
  if (status) *status = spawned == 0 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return text;
}

// Binding to port 0 lets the kernel choose a free port, and getsockname tells which one it took.
// The probe is closed before returning so that the server can bind the number itself.
int freeTcpPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// Tries a real connection on the loopback address and closes it at once. To the server each call
// is a client that comes and goes.
bool accepts(int port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(client);
  return connected;
}

/// indiserver with the driver from the build folder, on a free port, its configuration in `home`.
class IndiServer {
 public:
  // Starts the server and returns once it accepts connections or the wait runs out. The
  // constructor reports no failure itself: the caller has to ask running() afterwards.
  explicit IndiServer(const std::filesystem::path& home) : port_(freeTcpPort()) {
    // Its configuration files go to the test's folder, not to the user's.
    std::vector<std::string> env{"HOME=" + home.string()};
    for (char** e = environ; *e; ++e) {
      // The inherited HOME is left out because the list already begins with the test's own. With
      // two entries of one name, which of them a program finds would be open.
      if (std::string_view(*e).starts_with("HOME=")) continue;
      env.emplace_back(*e);
    }
    // The pointers are taken only once the list of strings is complete, since a growing vector
    // moves its strings and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The port and the local socket both belong to this instance, so it can run beside another
    // indiserver. With -r 0 a driver that dies is not started again, so a crash stays visible to
    // the test.
    std::vector<std::string> words{
        "indiserver", "-p", std::to_string(port_), "-u", (home / "indi.socket").string(),
        "-r",         "0",  MEROVAN_INDI_DRIVER};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (home / "indiserver.log").string();
    // The server's standard error goes to a file that failing assertions print. It is truncated on
    // opening, so a second server in the same folder starts the log afresh.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A failed spawn sets the process number back to -1, the value that the wait below, running()
    // and the destructor test before they use it.
    if (posix_spawnp(&pid_, "indiserver", &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = RealClock::now() + generousWait;
    while (pid_ > 0 && !accepts(port_) && RealClock::now() < deadline) std::this_thread::sleep_for(20ms);
  }

  ~IndiServer() {
    // The driver's number has to be looked up while the server still lives, because it is read
    // from the server's entry under /proc, which is gone once the server has been waited for.
    const pid_t driver = driverPid();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // The driver is a child of the server and not of the test, so it can be signalled here but not
    // waited for. Killing it keeps a driver that outlives its server from holding on to the serial
    // port.
    if (driver > 0) ::kill(driver, SIGKILL);
  }

  bool running() const { return pid_ > 0 && accepts(port_); }
  int port() const { return port_; }

  /// The driver the server started.
  pid_t driverPid() const {
    // The kernel lists the children of the server's main thread here, and the first is taken as
    // the driver, the only one the server is told to start. Without a server or a child the result
    // stays -1, so callers test for a number above 0.
    std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
  }

  /// One element or attribute of the device ("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION",
  /// "CONNECTION._STATE").
  std::string get(const std::string& element) const {
    // The -1 option prints the bare value without the property's name, and -t 3 bounds the wait to
    // three seconds. Line end and trailing blanks are cut off, so a text padded with blanks
    // compares equal to the unpadded one. No answer reads as an empty text.
    std::string value = run(
        {"indi_getprop", "-p", std::to_string(port_), "-t", "3", "-1", std::string(device) + "." + element});
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
  }
  // An element that gave no text becomes NAN, which equals no number, so a comparison fails
  // instead of passing by accident on 0.
  double number(const std::string& element) const {
    const std::string text = get(element);
    return text.empty() ? NAN : std::strtod(text.c_str(), nullptr);
  }

  /// Sets "PROPERTY.ELEMENT=VALUE" (or several, as indi_setprop takes them); true when it was sent.
  bool set(const std::string& spec) const {
    // Success means that the tool sent the value, not that the driver accepted it: a refused value
    // gives true as well. Whether it took effect has to be read from the property's state.
    int status = -1;
    run({"indi_setprop", "-p", std::to_string(port_), "-t", "3", std::string(device) + "." + spec}, &status);
    return status == 0;
  }

  /// Waits until `element` reads `expected`; the last text read.
  std::string waitFor(const std::string& element, const std::string& expected) const {
    return waitUntil(element, [&expected](const std::string& text) { return text == expected; });
  }
  std::string waitUntil(const std::string& element,
                        const std::function<bool(const std::string&)>& done) const {
    // The text is read once before the loop, so a condition that already holds returns without a
    // pause. When time runs out the last text is returned, and the caller's comparison then shows
    // what stood there instead.
    const auto deadline = RealClock::now() + generousWait;
    std::string text = get(element);
    while (!done(text) && RealClock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      text = get(element);
    }
    return text;
  }

  bool connectTo(const std::string& path) const {
    // The steps run in this order and stop at the first that fails: the path must be set before
    // the driver is told to connect. Waiting for Ok or Alert lets a refused connection return at
    // once instead of using up the whole wait. The switch must also read On at the end.
    return set("DEVICE_PORT.PORT=" + path) && set("CONNECTION.CONNECT=On") &&
           waitUntil("CONNECTION._STATE", [](const std::string& s) { return s == "Ok" || s == "Alert"; }) ==
               "Ok" &&
           get("CONNECTION.CONNECT") == "On";
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

/// CPU time a process has used, in clock ticks, from /proc.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field of the stat line is the program's name in parentheses, which may itself hold
  // blanks or parentheses. Cutting after the last closing one makes the next word field 3, hence
  // the count from 3; fields 14 and 15 are user and system time.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

/// The window's own serial seam, which locks the device it opens.
struct WindowPort {
  // The port is named by its path alone. Tests put the object in a block of its own where the port
  // has to be given back before the next step.
  explicit WindowPort(const std::string& path) : port(std::make_shared<platform::qt::HandlerGate>()) {
    port.setPort({.comNumber = 0, .devicePath = path});
  }
  platform::qt::QtSerialPort port;
};

class DriverRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so a machine without the tools reports a
    // skip and not a failure.
    if (!clientToolsInstalled())
      GTEST_SKIP() << "indiserver, indi_getprop and indi_setprop are not installed (Debian package indi-bin; "
                      "scripts/install-deps installs it)";
    server_ = std::make_unique<IndiServer>(folder_.file(""));
    ASSERT_TRUE(server_->running()) << fileText(folder_.file("indiserver.log"));
  }

  std::unique_ptr<SimProcess> startSim(std::vector<std::string> arguments) {
    // The log must always be at this place, because the helpers below read the frames from it. The
    // common options go in front of those the test gives.
    arguments.insert(arguments.begin(), {"--no-register", "--log", folder_.file("sim.log").string()});
    auto sim = std::make_unique<SimProcess>(arguments);
    // An assertion that returns early is not possible in a function with a result, so a missing
    // path is only recorded and the test goes on to its own connect.
    EXPECT_FALSE(sim->devicePath().empty());
    return sim;
  }

  const IndiServer& server() const { return *server_; }

  /// Whether the simulator carried out `frame`, by its log.
  bool simulatorReceived(const std::string& frame) {
    std::istringstream lines(fileText(folder_.file("sim.log")));
    for (std::string line; std::getline(lines, line);) {
      // The whole end of the line is compared, so a frame with blanks inside, such as a padded
      // description, is found too. The blank in front keeps the text from matching the tail of a
      // longer word.
      if (line.find(" rx ") != std::string::npos && line.ends_with(" " + frame)) return true;
    }
    return false;
  }

  /// The frames the simulator carried out so far, in order, by its log.
  std::vector<std::string> framesCarriedOut() {
    std::vector<std::string> frames;
    std::istringstream lines(fileText(folder_.file("sim.log")));
    for (std::string line; std::getline(lines, line);) {
      // Takes what follows the last blank, which is the whole frame only if the frame has none: a
      // padded description would come out as just "#". For the polls this is used on, it gives the
      // complete frame.
      if (line.find(" rx ") != std::string::npos) frames.push_back(line.substr(line.rfind(' ') + 1));
    }
    return frames;
  }

  /// Waits for four more temperature requests and expects at least two of the gaps between them, by the
  /// simulator's own clock, below `gap`.
  void expectTemperaturePollsCloserThan(std::chrono::milliseconds gap) {
    const auto times = [this] {
      std::vector<long> at;
      std::istringstream lines(fileText(folder_.file("sim.log")));
      for (std::string line; std::getline(lines, line);) {
        const std::size_t ms = line.find(" ms ");
        if (line.find(" rx ") == std::string::npos || !line.ends_with(" :F5ASKT0#") ||
            ms == std::string::npos)
          continue;
        // For a line containing " 2500 ms " the search found the blank after 2500; the blank
        // before it marks the start of the number, and stol stops reading at the next one.
        at.push_back(std::stol(line.substr(line.rfind(' ', ms - 1) + 1)));
      }
      return at;
    };
    const std::size_t from = times().size();
    const auto deadline = RealClock::now() + generousWait;
    while (times().size() < from + 4 && RealClock::now() < deadline) std::this_thread::sleep_for(50ms);
    const std::vector<long> at = times();
    ASSERT_GE(at.size(), from + 4);
    int close = 0;
    // Starting at from + 1 leaves out the gap that reaches back to a request made before the call,
    // perhaps at the old period. With four new requests at 1000, 2000, 3000 and 5000 ms the gaps
    // are 1000, 1000 and 2000, so two lie below 1500 and the check passes.
    for (std::size_t i = from + 1; i < at.size(); ++i) close += at[i] - at[i - 1] < gap.count() ? 1 : 0;
    EXPECT_GE(close, 2) << "temperature requests closer than " << gap.count() << " ms";
  }

  /// Every frame the simulator received was one it knows.
  void expectOnlyWellFormedFrames() {
    const std::string log = fileText(folder_.file("sim.log"));
    EXPECT_EQ(log.find("malformed"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
  }

  TempRuntimeFolder folder_;
  // Declared after the folder so that it is destroyed first: the server is stopped while its home
  // and log still exist.
  std::unique_ptr<IndiServer> server_;
};

// One long session in which each step starts from the state the one before left, so steps cannot
// be reordered freely. Drift is switched off to hold the temperature near its start value, and the
// state file shows at the end what the controller saved.
TEST_F(DriverRoadTest, ConnectsMovesAbortsSyncsWritesAndSaves) {
  const auto sim =
      startSim({"--temperature", "-3.5", "--drift", "0", "--state", folder_.file("unit.state").string()});
  const IndiServer& s = server();
  // Clients show the project's version, as far as INDI keeps it: major and minor.
  EXPECT_EQ(s.get("DRIVER_INFO.DRIVER_VERSION"), MEROVAN_MAJOR_MINOR_VERSION);
  ASSERT_TRUE(s.connectTo(sim->devicePath())) << fileText(folder_.file("indiserver.log"));

  // The read-out: maximum travel, settings and a temperature below zero.
  EXPECT_EQ(s.waitFor("FOCUS_MAX._STATE", "Ok"), "Ok");
  EXPECT_EQ(s.number("FOCUS_MAX.FOCUS_MAX_VALUE"), 14323);
  EXPECT_EQ(s.waitFor("FOCUS_TEMPERATURE._STATE", "Ok"), "Ok");
  EXPECT_NEAR(s.number("FOCUS_TEMPERATURE.TEMPERATURE"), -3.5, 0.3);
  EXPECT_EQ(s.waitFor("MEROVAN_SETTINGS._STATE", "Ok"), "Ok");
  EXPECT_NEAR(s.number("MEROVAN_SETTINGS.GEAR_RATIO"), 0.2094, 1e-9);
  EXPECT_EQ(s.number("MEROVAN_SETTINGS.SLEW_RATE"), 500);
  EXPECT_EQ(s.get("MEROVAN_MODEL.PELLAN_B"), "On");
  EXPECT_EQ(s.get("MEROVAN_DESCRIPTION.DESCRIPTION"), "Simulator");
  EXPECT_EQ(s.number("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION"), 7161);
  // A client's arrows move by whole steps: a fiftieth of the travel for a position, a hundredth for a move.
  const PropertyWatch watch(s.port(), device);
  // The watch receives the definitions some time after it connects, so the steps are read only
  // once one has arrived. The maximum of 14323 gives 286.46 for a fiftieth and 143.23 for a
  // hundredth, published as 286 and 143.
  ASSERT_TRUE(watch.waitUntil(
      [&] { return !watch.definedAttribute("FOCUS_SYNC", "FOCUS_SYNC_VALUE", "step").empty(); }));
  EXPECT_EQ(watch.definedAttribute("ABS_FOCUS_POSITION", "FOCUS_ABSOLUTE_POSITION", "step"), "286");
  EXPECT_EQ(watch.definedAttribute("FOCUS_SYNC", "FOCUS_SYNC_VALUE", "step"), "286");
  EXPECT_EQ(watch.definedAttribute("REL_FOCUS_POSITION", "FOCUS_RELATIVE_POSITION", "step"), "143");

  // An absolute move, then a relative one each way: each Ok once the count stands at its target.
  struct Move {
    const char* direction;
    const char* spec;
    double end;
  };
  // The relative moves count from where the previous entry ended: 8000 + 500 = 8500, then 8500 -
  // 1500 = 7000. The direction is set first because the relative amount carries no sign.
  for (const Move& move :
       {Move{nullptr, "ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION=8000", 8000},
        Move{"FOCUS_MOTION.FOCUS_OUTWARD=On", "REL_FOCUS_POSITION.FOCUS_RELATIVE_POSITION=500", 8500},
        Move{"FOCUS_MOTION.FOCUS_INWARD=On", "REL_FOCUS_POSITION.FOCUS_RELATIVE_POSITION=1500", 7000}}) {
    if (move.direction) {
      ASSERT_TRUE(s.set(move.direction));
    }
    ASSERT_TRUE(s.set(move.spec)) << move.spec;
    // The count is waited for before the state. Asking for Ok first could be answered by the Ok of
    // the previous move, before this one had begun.
    EXPECT_EQ(
        s.waitUntil("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION",
                    [&](const std::string& text) { return std::strtod(text.c_str(), nullptr) == move.end; }),
        std::to_string(static_cast<int>(move.end)))
        << move.spec;
    EXPECT_EQ(s.waitFor("ABS_FOCUS_POSITION._STATE", "Ok"), "Ok") << move.spec;
  }
  EXPECT_EQ(s.get("REL_FOCUS_POSITION._STATE"), "Ok");

  // A long move stopped midway: Busy, the position following the ramp-down, until the focuser stands;
  // then Ok where it stands, short of its target.
  ASSERT_TRUE(s.set("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION=14000"));
  // The move started at 7000, so a count above 7500 shows the focuser well under way and still far
  // from 14000 when the abort is sent.
  s.waitUntil("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION",
              [](const std::string& text) { return std::strtod(text.c_str(), nullptr) > 7500; });
  const auto positions = [&watch] { return watch.numbers("ABS_FOCUS_POSITION", "FOCUS_ABSOLUTE_POSITION"); };
  // Marks how many updates had come before the abort; those from this index on are judged as its
  // consequences.
  const std::size_t beforeAbort = positions().size();
  ASSERT_TRUE(s.set("FOCUS_ABORT_MOTION.ABORT=On"));
  ASSERT_TRUE(watch.waitUntil(
      [&] { return positions().size() > beforeAbort && positions().back().state != "Busy"; }));
  EXPECT_EQ(s.get("FOCUS_ABORT_MOTION._STATE"), "Ok");
  const std::vector<NumberUpdate> updates = positions();
  const std::vector<NumberUpdate> afterAbort(updates.begin() + static_cast<long>(beforeAbort), updates.end());
  // Every client that asks for the properties gets them again, so the Ok may come more than once.
  const auto standing = std::find_if(afterAbort.begin(), afterAbort.end(),
                                     [](const NumberUpdate& update) { return update.state != "Busy"; });
  ASSERT_NE(standing, afterAbort.end());
  // At least one Busy update must come between the abort and the first settled one. This also
  // makes it valid to step back one update from the settled one further down.
  ASSERT_NE(standing, afterAbort.begin());
  const double stood = standing->value;
  for (auto update = standing; update != afterAbort.end(); ++update) {
    EXPECT_EQ(update->state, "Ok") << "at " << update->value;
    EXPECT_EQ(update->value, stood);
  }
  std::set<double> countsWhileBusy;
  for (auto update = afterAbort.begin(); update != standing; ++update) countsWhileBusy.insert(update->value);
  EXPECT_GT(countsWhileBusy.size(), 1u) << "the position follows the ramp-down";
  // The last Busy update already shows the final count, so the driver reported Ok only after the
  // position had stopped changing.
  EXPECT_EQ(std::prev(standing)->value, stood) << "it stood before it was Ok";
  EXPECT_GT(stood, 7500);
  EXPECT_LT(stood, 14000);

  ASSERT_TRUE(s.set("FOCUS_SYNC.FOCUS_SYNC_VALUE=5000"));
  EXPECT_EQ(s.waitFor("FOCUS_SYNC._STATE", "Ok"), "Ok");
  EXPECT_EQ(s.waitFor("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION", "5000"), "5000");

  // A setting written is read back from the controller, and saved there. As KStars does, the whole vector
  // goes back with one value changed: first as the driver published it, then as its formats print it.
  const std::string settings = "MEROVAN_SETTINGS.GEAR_RATIO;T_COEFFICIENT;MAX_TRIP;SLEW_RATE;ACCEL_RAMP=";
  const std::string published = s.get("MEROVAN_SETTINGS.GEAR_RATIO") + ";" +
                                s.get("MEROVAN_SETTINGS.T_COEFFICIENT") + ";" +
                                s.get("MEROVAN_SETTINGS.MAX_TRIP");
  // The second round sends the travel as 29.99, which at 0.2094 alone would work out to about
  // 14321.9 counts. The maximum must still go back as 14323, so a value merely rounded by its
  // display format may not alter it.
  for (const std::string& values : {published + ";800;2000", std::string("0.20940;0.100;29.99;800;2500")}) {
    ASSERT_TRUE(s.set(settings + values)) << values;
    // The state was Ok before the write, so the change away from it is awaited first. Waiting for
    // Ok straight away could return on the old state, before anything was written.
    EXPECT_EQ(s.waitUntil("MEROVAN_SETTINGS._STATE", [](const std::string& state) { return state != "Ok"; }),
              "Busy");
    EXPECT_EQ(s.waitFor("MEROVAN_SETTINGS._STATE", "Ok"), "Ok") << values;
    EXPECT_EQ(s.number("FOCUS_MAX.FOCUS_MAX_VALUE"), 14323) << "the maximum travel went back as it was";
  }
  EXPECT_EQ(s.number("MEROVAN_SETTINGS.SLEW_RATE"), 800);
  EXPECT_EQ(s.number("MEROVAN_SETTINGS.ACCEL_RAMP"), 2500);
  // 14323 counts times 0.2094, divided by 100, is 29.992362: the travel is still the one derived
  // from the controller's count, not the 29.99 that was sent.
  EXPECT_NEAR(s.number("MEROVAN_SETTINGS.MAX_TRIP"), 29.992362, 1e-6);
  ASSERT_TRUE(s.set("MEROVAN_DESCRIPTION.DESCRIPTION=Bench 2"));
  EXPECT_EQ(s.waitFor("MEROVAN_DESCRIPTION.DESCRIPTION", "Bench 2"), "Bench 2");
  EXPECT_EQ(s.waitFor("MEROVAN_DESCRIPTION._STATE", "Ok"), "Ok");
  EXPECT_EQ(s.number("FOCUS_MAX.FOCUS_MAX_VALUE"), 14323) << "the maximum travel went back as it was";
  // This frame is what 29 whole millimetres would give: 29 times 100 divided by 0.2094 is about
  // 13849 counts.
  EXPECT_FALSE(simulatorReceived(":FC0013849#")) << "the max trip's whole millimetres were never written";
  ASSERT_TRUE(s.set("MEROVAN_SAVE.SAVE=On"));
  EXPECT_EQ(s.waitFor("MEROVAN_SAVE._STATE", "Ok"), "Ok");
  const auto saved = RealClock::now() + generousWait;
  // The file is written by the simulator, another process, so its contents are polled for instead
  // of being expected the moment the driver shows Ok.
  while (fileText(folder_.file("unit.state")).find("slew-rate 800") == std::string::npos &&
         RealClock::now() < saved)
    std::this_thread::sleep_for(50ms);
  const std::string state = fileText(folder_.file("unit.state"));
  EXPECT_NE(state.find("slew-rate 800\n"), std::string::npos) << state;
  EXPECT_NE(state.find("description \"Bench 2        \""), std::string::npos) << state;

  // The commands above as they went over the line, with numbers filled up with zeros: 8000 as an
  // absolute target, 500 outward under A2, 1500 inward under A1. The check asks only that each
  // frame arrived, not in which order.
  for (const char* frame :
       {":F90008000#", ":FA2000500#", ":FA1001500#", ":F90014000#", ":F3STOP0#", ":FB0005000#", ":Fg00800#",
        ":Fh02500#", ":FC0014323#", ":FmBench 2        #", ":FFPOWER#"})
    EXPECT_TRUE(simulatorReceived(frame)) << frame;
  expectOnlyWellFormedFrames();
}

TEST_F(DriverRoadTest, EveryNumberRefusesAValueThatIsNotAFiniteNumberInItsRangeAndSendsNothing) {
  const auto sim = startSim({});
  const IndiServer& s = server();
  ASSERT_TRUE(s.connectTo(sim->devicePath()));
  EXPECT_EQ(s.waitFor("MEROVAN_SETTINGS._STATE", "Ok"), "Ok");
  const PropertyWatch watch(s.port(), device);
  // The old value of each number is compared with later updates, so the watch must have received
  // the first values before the loop begins.
  ASSERT_TRUE(watch.waitUntil([&] { return !watch.numbers("MEROVAN_SETTINGS", "ACCEL_RAMP").empty(); }));
  // The requests of the read-out at connecting lie before this mark and are left out of the check
  // on what was sent.
  const std::size_t framesBefore = framesCarriedOut().size();

  struct Case {
    const char* element;  ///< PROPERTY.ELEMENT
    // The bounds exactly as the driver's message must word them, so a changed limit or number
    // format fails here too.
    const char* range;
    const char* aboveRange;
  };
  const Case cases[] = {
      {"ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION", "0 to 14323", "14324"},
      {"REL_FOCUS_POSITION.FOCUS_RELATIVE_POSITION", "0 to 14323", "14324"},
      {"FOCUS_SYNC.FOCUS_SYNC_VALUE", "0 to 14323", "14324"},
      {"Presets.PRESET_1", "0 to 14323", "14324"},
      {"POLLING_PERIOD.PERIOD_MS", "500 to 600000", "600001"},
      {"MEROVAN_SETTINGS.GEAR_RATIO", "0 to 0.99999", "1.99999"},
      {"MEROVAN_SETTINGS.T_COEFFICIENT", "0 to 0.999", "1.999"},
      {"MEROVAN_SETTINGS.MAX_TRIP", "5 to 999", "1000"},
      {"MEROVAN_SETTINGS.SLEW_RATE", "350 to 1000", "1001"},
      {"MEROVAN_SETTINGS.ACCEL_RAMP", "1500 to 3000", "3001"},
  };
  for (const Case& c : cases) {
    const std::string element(c.element);
    const std::string property = element.substr(0, element.find('.'));
    const std::string name = element.substr(element.find('.') + 1);
    // Each value as typed, and as the message shows it.
    const std::pair<std::string, std::string> values[] = {{"nan", "nan"},   {"inf", "inf"},
                                                          {"-inf", "-inf"}, {"1e308", "1E+308"},
                                                          {"-1", "-1"},     {c.aboveRange, c.aboveRange}};
    // Ten numbers with six values each make sixty refusals. 1e308 is finite but far out of range,
    // and -1 lies below every range, as none starts under 0.
    for (const auto& [typed, shown] : values) {
      const std::vector<NumberUpdate> before = watch.numbers(property, name);
      const std::size_t told = watch.messages().size();
      ASSERT_TRUE(s.set(element + "=" + typed)) << element << "=" << typed;
      // The message and the property's update arrive separately, so both must be in before either
      // is judged.
      ASSERT_TRUE(watch.waitUntil([&] {
        return watch.messages().size() > told && watch.numbers(property, name).size() > before.size();
      })) << element
          << "=" << typed;
      EXPECT_EQ(watch.messages().back(), "[ERROR] " + element + " must be a number from " + c.range +
                                             ", not " + shown + "; nothing was changed.");
      // Alert with the old value; a poll's update of the position may follow it, with the old value too.
      const std::vector<NumberUpdate> all = watch.numbers(property, name);
      const std::vector<NumberUpdate> since(all.begin() + static_cast<long>(before.size()), all.end());
      EXPECT_TRUE(
          std::any_of(since.begin(), since.end(), [](const NumberUpdate& u) { return u.state == "Alert"; }))
          << element << "=" << typed;
      for (const NumberUpdate& update : since)
        EXPECT_EQ(update.value, before.back().value) << element << "=" << typed;
    }
  }
  // The regular polls go on during the refusals, so new frames are expected; what matters is that
  // each is a poll for position or temperature and none carries a refused value.
  const std::vector<std::string> frames = framesCarriedOut();
  for (std::size_t i = framesBefore; i < frames.size(); ++i)
    EXPECT_TRUE(frames[i] == ":F8ASKS0#" || frames[i] == ":F5ASKT0#") << "only the polls, not " << frames[i];
  EXPECT_EQ(s.get("POLLING_PERIOD.PERIOD_MS"), "2000");
  expectOnlyWellFormedFrames();
}

TEST_F(DriverRoadTest,
       ThePollingPeriodIsFollowedAtRestSavedWithTheConfigurationAndFollowedAgainAfterARestart) {
  const auto sim = startSim({});
  ASSERT_TRUE(server().connectTo(sim->devicePath()));
  EXPECT_EQ(server().waitFor("MEROVAN_SETTINGS._STATE", "Ok"), "Ok");
  EXPECT_EQ(server().get("POLLING_PERIOD.PERIOD_MS"), "2000");
  // Below the bound that keeps the line free it is refused; at the bound it is taken.
  ASSERT_TRUE(server().set("POLLING_PERIOD.PERIOD_MS=499"));
  // The refusal leaves the state at Alert, so the Ok awaited after the next write can only come
  // from that write.
  EXPECT_EQ(server().waitFor("POLLING_PERIOD._STATE", "Alert"), "Alert");
  EXPECT_EQ(server().get("POLLING_PERIOD.PERIOD_MS"), "2000");
  ASSERT_TRUE(server().set("POLLING_PERIOD.PERIOD_MS=500"));
  EXPECT_EQ(server().waitFor("POLLING_PERIOD._STATE", "Ok"), "Ok");
  // Polled every 2000 ms the temperature requests could never come closer than that; every 500 ms most do.
  expectTemperaturePollsCloserThan(1500ms);

  ASSERT_TRUE(server().set("CONFIG_PROCESS.CONFIG_SAVE=On"));
  EXPECT_EQ(server().waitFor("CONFIG_PROCESS._STATE", "Ok"), "Ok");
  // The configuration lands under the HOME given to the server, in a file named after the device.
  // The pattern allows for any white space around the number.
  const std::string saved = fileText(folder_.file(".indi/Merovan Focuser_config.xml"));
  EXPECT_TRUE(std::regex_search(
      saved, std::regex("name='POLLING_PERIOD'>\\s*<oneNumber name='PERIOD_MS'>\\s*500\\s*<")))
      << saved;

  ASSERT_TRUE(server().set("CONNECTION.DISCONNECT=On"));
  EXPECT_EQ(server().waitFor("CONNECTION.CONNECT", "Off"), "Off");
  // The old server must be gone before the new one starts. Assigning the new object directly would
  // construct it while the old one still ran, with the same local socket path and the same log
  // file.
  server_.reset();
  server_ = std::make_unique<IndiServer>(folder_.file(""));
  ASSERT_TRUE(server().running());
  // The driver defines the property, then loads the saved value into it.
  EXPECT_EQ(server().waitFor("POLLING_PERIOD.PERIOD_MS", "500"), "500");
  ASSERT_TRUE(server().connectTo(sim->devicePath()));
  expectTemperaturePollsCloserThan(1500ms);
}

TEST_F(DriverRoadTest, APulledLineShowsAlertLeavesTheDriverIdleAndConnectingAgainWorks) {
  const auto sim = startSim({"--hang-up-after", "3"});
  const IndiServer& s = server();
  ASSERT_TRUE(s.connectTo(sim->devicePath()));
  // Ok is awaited before Alert to show that the line worked first and the alarm comes from losing
  // it.
  EXPECT_EQ(s.waitFor("ABS_FOCUS_POSITION._STATE", "Ok"), "Ok");
  EXPECT_EQ(s.waitFor("ABS_FOCUS_POSITION._STATE", "Alert"), "Alert");
  for (const char* state : {"FOCUS_TEMPERATURE._STATE", "FOCUS_MAX._STATE", "MEROVAN_SETTINGS._STATE"})
    EXPECT_EQ(s.get(state), "Alert") << state;
  EXPECT_EQ(sim->waitForExit(), 0);

  // No loop on the dead line: the driver's CPU time stays where it is.
  const pid_t driver = s.driverPid();
  ASSERT_GT(driver, 0);
  const long before = cpuTicks(driver);
  std::this_thread::sleep_for(3s);
  const long after = cpuTicks(driver);
  // At Linux's usual 100 ticks a second, 5 ticks are 50 ms of work in 3 s, while a loop spinning
  // on the dead line would use around 300.
  EXPECT_LE(after - before, 5) << "clock ticks used in 3 s";
  RecordProperty("driver_cpu_ticks_in_3s", static_cast<int>(after - before));

  ASSERT_TRUE(s.set("CONNECTION.DISCONNECT=On"));
  EXPECT_EQ(s.waitFor("CONNECTION.CONNECT", "Off"), "Off");
  // A fresh simulator stands in for the controller plugged in again. Reading its starting count of
  // 7161 shows that the new connection took its own read-out.
  const auto second = startSim({});
  ASSERT_TRUE(s.connectTo(second->devicePath()));
  EXPECT_EQ(s.waitFor("ABS_FOCUS_POSITION._STATE", "Ok"), "Ok");
  EXPECT_EQ(s.number("ABS_FOCUS_POSITION.FOCUS_ABSOLUTE_POSITION"), 7161);
}

TEST_F(DriverRoadTest, TheWindowAndTheDriverNeverHoldOnePortTogether) {
  const auto sim = startSim({});
  const IndiServer& s = server();
  {
    // The block decides how long the window side holds the port: its end destroys the object, and
    // the connect that follows relies on that.
    WindowPort window(sim->devicePath());
    ASSERT_TRUE(window.port.open());
    EXPECT_FALSE(s.connectTo(sim->devicePath())) << "the window holds the port";
    EXPECT_EQ(s.get("CONNECTION.CONNECT"), "Off");
  }
  ASSERT_TRUE(s.connectTo(sim->devicePath())) << "free again once the window has closed it";
  {
    WindowPort window(sim->devicePath());
    EXPECT_FALSE(window.port.open()) << "the driver holds the port";
  }
  ASSERT_TRUE(s.set("CONNECTION.DISCONNECT=On"));
  EXPECT_EQ(s.waitFor("CONNECTION.CONNECT", "Off"), "Off");
  WindowPort window(sim->devicePath());
  EXPECT_TRUE(window.port.open()) << "disconnecting lets the port go";
}

TEST_F(DriverRoadTest, ASilentControllerFailsTheConnectAndLetsThePortGo) {
  const auto sim = startSim({"--silent"});
  const IndiServer& s = server();
  // The watch is set up before the connect attempt, so that it is listening when the failure is
  // reported.
  const PropertyWatch watch(s.port(), device);
  EXPECT_FALSE(s.connectTo(sim->devicePath()));
  EXPECT_EQ(s.get("CONNECTION.CONNECT"), "Off");
  // Said once, with the port, and no other fault: no request's time-out is a reply that could not be read.
  const std::string told = "[ERROR] The controller on " + sim->devicePath() + " does not answer.";
  const auto faults = [&watch] {
    std::vector<std::string> said = watch.messages();
    // Removes ordinary notices and keeps errors and warnings, so the count below is about faults
    // alone.
    std::erase_if(
        said, [](const std::string& m) { return !m.starts_with("[ERROR]") && !m.starts_with("[WARNING]"); });
    return said;
  };
  ASSERT_TRUE(watch.waitUntil([&] { return !faults().empty(); }));
  ASSERT_EQ(faults().size(), 1u) << ::testing::PrintToString(watch.messages());
  // Only the beginning is compared, so the message may go on after the sentence with the port.
  EXPECT_TRUE(faults().front().starts_with(told)) << faults().front();
  // Opening the port from the window's side proves that the failed connect did not leave the
  // driver's lock behind.
  WindowPort window(sim->devicePath());
  EXPECT_TRUE(window.port.open());
}

}  // namespace
}  // namespace merovan::indi::testing
