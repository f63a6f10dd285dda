// Runs the real merovan-sim binary for a test, and the program's side of its terminal.
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Starts a simulator as a child process, takes the first line of its standard output as the device
// path and later collects its exit status. The terminal classes open that path themselves, so
// frames travel through the terminal while the pipe carries nothing but that first line. The waits
// share one pattern: a deadline on a monotonic clock, generousWait ahead, and millisecondsLeft()
// to feed poll(). The child gets this process's environment, so a TempRuntimeFolder must exist
// before the SimProcess that is to use it.
extern char** environ;

namespace merovan::sim::testing {
namespace {

using RealClock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as no limit. A fraction of a millisecond
// is cut off, so 0.9 ms left counts as 0 and ends a wait.
int millisecondsLeft(RealClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RealClock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Reads one line from `fd` until the deadline.
std::string readLine(int fd, RealClock::time_point deadline) {
  std::string line;
  char c = 0;
  while (millisecondsLeft(deadline) > 0) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, millisecondsLeft(deadline)) <= 0) continue;
    // End of file, a read error and the newline all end the line. What came before is returned as
    // it is, without the newline.
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace

TempRuntimeFolder::TempRuntimeFolder() {
  // mkdtemp() writes the final name over the X's, so the string has to be modifiable.
  std::string pattern = (std::filesystem::temp_directory_path() / "merovan-sim-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
}

TempRuntimeFolder::~TempRuntimeFolder() {
  ::unsetenv("XDG_RUNTIME_DIR");
  // With an error code remove_all() reports a failure there and does not throw it out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

SimProcess::SimProcess(const std::vector<std::string>& arguments)
    : SimProcess(MEROVAN_SIM_BINARY, arguments) {}

SimProcess::SimProcess(const std::string& binary, const std::vector<std::string>& arguments) {
  int output[2];
  if (::pipe(output) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::vector<std::string> words{binary};
  // argv will point into these strings, so the vector must be complete before the first pointer is
  // taken and must outlive the spawn.
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The result is an error number, and after a failure pid_ may hold anything. The -1 makes stop()
  // and waitForExit() return at once.
  if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // The parent's own write end is closed by now. While it was open, a child that ended without
  // printing would give no end of file, and this would wait the full 20 s.
  if (pid_ > 0) devicePath_ = readLine(output[0], RealClock::now() + generousWait);
  ::close(output[0]);
}

SimProcess::~SimProcess() {
  // Without this a test that fails early would leave its simulator running. After a collected exit
  // pid_ is -1 and nothing is sent.
  if (pid_ > 0) stop(SIGKILL);
}

std::optional<int> SimProcess::stop(int signal) {
  // kill() with -1 would signal every process the user may signal, so a child that never started
  // or has been collected must stop here.
  if (pid_ <= 0) return std::nullopt;
  ::kill(pid_, signal);
  return waitForExit();
}

std::optional<int> SimProcess::waitForExit() {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = RealClock::now() + generousWait;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    // pid_ is kept on a timeout, so the destructor can still kill the child.
    if (millisecondsLeft(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
  // Once collected, the number may be given to another process and must not be signalled again.
  pid_ = -1;
  // A child ended by a signal has no exit status: one killed by SIGTERM gives std::nullopt, one
  // that catches it and exits with 0 gives 0.
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

TerminalClient::TerminalClient(const std::string& device) {
  // O_NOCTTY keeps the device from becoming this process's controlling terminal, and O_CLOEXEC
  // keeps simulators started later from inheriting the descriptor and holding the line open.
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios settings{};
  if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return;
  // Raw mode turns off echo, line buffering and newline translation, which would otherwise alter
  // frames or hold them back until a newline.
  cfmakeraw(&settings);
  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  tcsetattr(fd_, TCSANOW, &settings);
}

TerminalClient::~TerminalClient() {
  if (fd_ >= 0) ::close(fd_);
}

// Opened without touching the line's settings, and never read: the program's bytes stay the program's.
TerminalNumberHold::TerminalNumberHold(const std::string& device)
    : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}

TerminalNumberHold::~TerminalNumberHold() {
  if (fd_ >= 0) ::close(fd_);
}

void TerminalClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = ::write(fd_, bytes.data(), bytes.size());
    // A full terminal buffer is retried at once. Any other failure drops the rest silently, and a
    // test notices it by the missing reply.
    if (count < 0 && errno == EAGAIN) continue;
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

std::string TerminalClient::receive(std::size_t count) {
  std::string received;
  const auto deadline = RealClock::now() + generousWait;
  while (received.size() < count && millisecondsLeft(deadline) > 0) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, millisecondsLeft(deadline)) <= 0) continue;
    char bytes[256];
    // Never takes more than was asked for: with 4 of 11 bytes received it reads at most 7, and
    // later bytes stay for the next call.
    const auto got = ::read(fd_, bytes, std::min(sizeof bytes, count - received.size()));
    if (got > 0) {
      received.append(bytes, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EAGAIN) {
      break;
    }
  }
  return received;
}

// Bytes left unread from an earlier exchange would be taken as the start of this reply, so
// replyLength has to match the whole frame.
std::string TerminalClient::ask(std::string_view request, std::size_t replyLength) {
  send(request);
  return receive(replyLength);
}

bool TerminalClient::waitForHangUp() {
  const auto deadline = RealClock::now() + generousWait;
  while (millisecondsLeft(deadline) > 0) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, millisecondsLeft(deadline)) <= 0) continue;
    // poll() reports these two even though only POLLIN was asked for.
    if (ready.revents & (POLLHUP | POLLERR)) return true;
    char byte = 0;
    // Pending input is read and thrown away, since it would otherwise make poll() return at once
    // each time round.
    const auto got = ::read(fd_, &byte, 1);
    if (got == 0 || (got < 0 && errno != EAGAIN)) return true;
  }
  return false;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace merovan::sim::testing
