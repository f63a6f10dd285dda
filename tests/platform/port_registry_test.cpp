// The simulator port registry: claim order, atomic claims across processes, stale and foreign
// entries, and the folder checks.
#include "platform/port_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include "temp_runtime_folder.h"

namespace merovan::platform {

// Found by the comparisons and printouts of the library, so beside the record's own namespace.
bool operator==(const PortRegistration& a, const PortRegistration& b) {
  return a.comNumber == b.comNumber && a.devicePath == b.devicePath;
}
void PrintTo(const PortRegistration& registration, std::ostream* out) {
  *out << "COM" << registration.comNumber << " " << registration.devicePath;
}

namespace {

// Keeps the order registeredPorts() returns, so comparing with a sorted list checks the order too.
std::vector<int> registeredNumbers() {
  std::vector<int> numbers;
  for (const PortRegistration& registration : registeredPorts()) numbers.push_back(registration.comNumber);
  return numbers;
}

// A child process that registers a device and holds its registration until released.
class RegisteringChild {
 public:
  // Forks at once, but the child registers only after start(). One pipe carries the go signal, one
  // the claimed number back, and the third keeps the child alive while its write end is open.
  explicit RegisteringChild(const std::string& devicePath) {
    int go[2];
    int result[2];
    int release[2];
    // On failure pid_ stays -1, which makes end() do nothing.
    if (::pipe(go) != 0 || ::pipe(result) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Keeps none of the pipes of children started before: each child must end when released.
      for (int fd = 3; fd < 1024; ++fd) {
        // A write end left open here, its own or an earlier child's, would keep a release pipe
        // from reaching end of file, and end() would then wait forever.
        if (fd != go[0] && fd != result[1] && fd != release[0]) ::close(fd);
      }
      char signal = 0;
      // End of file instead of a byte means the parent let go without start(), so nothing is
      // registered. The child leaves through _exit, which skips destructors and exit handlers that
      // belong to the parent's copy of the test.
      if (::read(go[0], &signal, 1) != 1) ::_exit(1);
      // Zero stands for no claim, so that a plain int can go through the pipe.
      const int comNumber = registerPort(devicePath).value_or(0);
      if (::write(result[1], &comNumber, sizeof comNumber) != sizeof comNumber) ::_exit(1);
      // Blocks until the parent closes its end; the registration lives until then.
      while (::read(release[0], &signal, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(result[1]);
    ::close(release[0]);
    goFd_ = go[1];
    resultFd_ = result[0];
    releaseFd_ = release[1];
  }
  // A copy would close the same descriptors and wait for the same child a second time.
  RegisteringChild(const RegisteringChild&) = delete;
  RegisteringChild& operator=(const RegisteringChild&) = delete;
  ~RegisteringChild() { end(); }

  // Must come before claimed(), which otherwise blocks on a child that is itself still waiting.
  void start() {
    const char signal = 'g';
    EXPECT_EQ(::write(goFd_, &signal, 1), 1);
  }
  /// The COM number the child claimed, 0 for none.
  int claimed() {
    // Starts at -1 so that a failed read looks like neither a claim nor the child's 0. The read
    // blocks until the child has tried to register.
    int comNumber = -1;
    EXPECT_EQ(::read(resultFd_, &comNumber, sizeof comNumber), static_cast<ssize_t>(sizeof comNumber));
    return comNumber;
  }
  /// Lets the child end without unregistering, as a simulator that is killed.
  void end() {
    // Makes a repeated call harmless: after an explicit end() the destructor finds -1 and returns.
    if (pid_ <= 0) return;
    // The descriptors are closed before the wait, because closing the release pipe is what ends
    // the child.
    for (int fd : {goFd_, resultFd_, releaseFd_}) ::close(fd);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Positive only while there is a child still to be waited for.
  pid_t pid_ = -1;
  int goFd_ = -1;
  int resultFd_ = -1;
  int releaseFd_ = -1;
};

class PortRegistryTest : public ::testing::Test {
 protected:
  // The library builds the fixture anew for each test, so each starts with its own folder.
  testing::TempRuntimeFolder runtime;
};

TEST_F(PortRegistryTest, ClaimsTheFirstFreeNumberFrom97To99) {
  EXPECT_EQ(registerPort("/dev/pts/11"), 97);
  EXPECT_EQ(registerPort("/dev/pts/12"), 98);
  EXPECT_EQ(registerPort("/dev/pts/13"), 99);
  EXPECT_EQ(registerPort("/dev/pts/14"), std::nullopt);
  EXPECT_EQ(registeredPorts(),
            (std::vector<PortRegistration>{{97, "/dev/pts/11"}, {98, "/dev/pts/12"}, {99, "/dev/pts/13"}}));

  // Freeing the middle number shows that the lowest free one is handed out again, while 97 and 99
  // stay as they were.
  unregisterPort(98);
  EXPECT_EQ(registeredDevice(98), std::nullopt);
  EXPECT_EQ(registerPort("/dev/pts/15"), 98);
  EXPECT_EQ(registeredDevice(98), "/dev/pts/15");
  EXPECT_EQ(registeredDevice(97), "/dev/pts/11");
  EXPECT_EQ(registeredDevice(33), std::nullopt);
}

TEST_F(PortRegistryTest, FolderIsMadeForTheOwnerOnly) {
  // This call also creates the folder that is examined next.
  EXPECT_EQ(portRegistryFolder(), runtime.registryFolder());
  struct stat status {};
  ASSERT_EQ(::stat(runtime.registryFolder().c_str(), &status), 0);
  // The mask leaves out the file type bits that st_mode holds as well.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(status.st_uid, ::geteuid());
}

TEST_F(PortRegistryTest, WithoutAnAbsoluteRuntimeFolderTheFolderIsPerUserInTmp) {
  // The effective user id is part of the name, so users sharing /tmp get separate folders.
  const std::filesystem::path expected = "/tmp/merovan-ports-" + std::to_string(::geteuid());
  ::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
  EXPECT_EQ(portRegistryFolder(), expected);
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(portRegistryFolder(), expected);
}

TEST_F(PortRegistryTest, ProcessesRacingForNumbersEachGetADifferentOne) {
  std::vector<std::unique_ptr<RegisteringChild>> children;
  for (int i = 0; i < 6; ++i)
    children.push_back(std::make_unique<RegisteringChild>("/dev/pts/" + std::to_string(20 + i)));
  // All children are forked first and released together, so that their claims overlap.
  for (auto& child : children) child->start();
  std::multiset<int> claims;
  for (auto& child : children) claims.insert(child->claimed());
  // Six children compete for three numbers, so three report 0. A multiset ignores who won but
  // still counts the repeated zeros and would reveal a number given twice.
  EXPECT_EQ(claims, (std::multiset<int>{0, 0, 0, 97, 98, 99}));
  // The children still hold their registrations here; they end when the vector is destroyed.
  EXPECT_EQ(registeredNumbers(), (std::vector<int>{97, 98, 99}));
}

TEST_F(PortRegistryTest, RegistrationsOfEndedProcessesAreDropped) {
  RegisteringChild child("/dev/pts/30");
  child.start();
  ASSERT_EQ(child.claimed(), 97);
  EXPECT_EQ(registeredDevice(97), "/dev/pts/30");
  // Returns only after the child has been waited for, so its process is gone before the registry
  // is asked again.
  child.end();

  EXPECT_EQ(registeredPorts(), std::vector<PortRegistration>{});
  EXPECT_EQ(registerPort("/dev/pts/31"), 97);
}

TEST_F(PortRegistryTest, UnregisteringRemovesOnlyOurOwnRegistration) {
  RegisteringChild child("/dev/pts/40");
  child.start();
  ASSERT_EQ(child.claimed(), 97);
  ASSERT_EQ(registerPort("/dev/pts/41"), 98);

  // 97 belongs to the living child, so this call must change nothing; 98 is this process's own and
  // goes.
  unregisterPort(97);
  unregisterPort(98);
  EXPECT_EQ(registeredPorts(), (std::vector<PortRegistration>{{97, "/dev/pts/40"}}));
}

TEST_F(PortRegistryTest, OnlyPlainPathsBelowDevAreRegistered) {
  // The entries written in the next test hold a process id and a path on separate lines; a path
  // with a line break would add a line of its own.
  for (const char* path :
       {"", "pts/3", "/tmp/pty", "/dev/", "/dev/../etc/passwd", "/dev/pts/../../etc/shadow", "/dev//pts/3",
        "/dev/./pts/3", "/dev/pts/3/", "/dev/pts/3\n/dev/pts/4"}) {
    EXPECT_EQ(registerPort(path), std::nullopt) << path;
  }
  EXPECT_EQ(registeredPorts(), std::vector<PortRegistration>{});
  // Getting 97 also shows that the refused paths used up no number.
  EXPECT_EQ(registerPort("/dev/serial/by-id/usb-Exar_XR21V1410-if00"), 97);
}

TEST_F(PortRegistryTest, EntriesThatAreNotWellFormedAreNeitherListedNorKept) {
  // Asking for the folder creates it; the streams below could not make it themselves.
  ASSERT_TRUE(portRegistryFolder());
  // The id of a running process, so that COM98 and COM99 cannot be dropped merely as left behind
  // by an ended one.
  const std::string ourPid = std::to_string(::getpid());
  struct Tampered {
    const char* file;
    std::string content;
  };
  // COM99 differs from COM98 in having a path below /dev but no line break after it.
  for (const Tampered& tampered :
       {Tampered{"COM97", "garbage"}, Tampered{"COM98", ourPid + "\n/etc/passwd\n"},
        Tampered{"COM99", ourPid + "\n/dev/pts/5"}}) {
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before the registry reads it.
    std::ofstream(runtime.registryFolder() / tampered.file, std::ios::binary) << tampered.content;
  }
  EXPECT_EQ(registeredPorts(), std::vector<PortRegistration>{});
  // The files for 97 and 98 are present, yet both numbers can be claimed.
  EXPECT_EQ(registerPort("/dev/pts/6"), 97);
  EXPECT_EQ(registerPort("/dev/pts/7"), 98);
}

enum class UnsafeFolder { OpenToGroup, OpenToOthers, SymbolicLink, OtherOwner };

void PrintTo(UnsafeFolder folder, std::ostream* out) {
  switch (folder) {
    case UnsafeFolder::OpenToGroup:
      *out << "open to its group";
      return;
    case UnsafeFolder::OpenToOthers:
      *out << "open to others";
      return;
    case UnsafeFolder::SymbolicLink:
      *out << "a symbolic link";
      return;
    case UnsafeFolder::OtherOwner:
      *out << "another user's";
      return;
  }
}

class UnsafeRegistryFolderTest : public ::testing::TestWithParam<UnsafeFolder> {
 protected:
  testing::TempRuntimeFolder runtime;
};

TEST_P(UnsafeRegistryFolderTest, IsNotUsed) {
  // The folder is prepared before the first registry call, which would otherwise create a proper
  // one.
  const std::filesystem::path folder = runtime.registryFolder();
  switch (GetParam()) {
    case UnsafeFolder::OpenToGroup:
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      // Set separately because the process's umask can take bits away from the mode given to
      // mkdir.
      ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
      break;
    case UnsafeFolder::OpenToOthers:
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      // Grants the group nothing, so only the access for others can be the reason for refusal.
      ASSERT_EQ(::chmod(folder.c_str(), 0705), 0);
      break;
    case UnsafeFolder::SymbolicLink: {
      // The target is itself private and owned by this user, which leaves the link as the only
      // thing wrong.
      const std::filesystem::path target = runtime.path() / "elsewhere";
      ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
      std::filesystem::create_directory_symlink(target, folder);
      break;
    }
    case UnsafeFolder::OtherOwner:
      // Skipping returns from the test, so the expectations below do not run for this case.
      if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      // The mode stays 0700, so the owner alone decides.
      ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
      break;
  }
  // Claiming and looking up must both answer with nothing, not fall back to another folder.
  EXPECT_EQ(portRegistryFolder(), std::nullopt);
  EXPECT_EQ(registerPort("/dev/pts/3"), std::nullopt);
  EXPECT_EQ(registeredPorts(), std::vector<PortRegistration>{});
  EXPECT_EQ(registeredDevice(97), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnsafeRegistryFolderTest,
                         ::testing::Values(UnsafeFolder::OpenToGroup, UnsafeFolder::OpenToOthers,
                                           UnsafeFolder::SymbolicLink, UnsafeFolder::OtherOwner));

}  // namespace
}  // namespace merovan::platform
