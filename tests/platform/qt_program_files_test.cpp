// QtProgramFiles: whole files and the trace byte for byte, in the program folder or, where that cannot
// be written, in the user's state folder; nothing written when neither can be; a whole file replaced
// by a new one, never emptied, and a full disk that keeps the old file and whole trace lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_program_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "temp_runtime_folder.h"

namespace merovan::platform::qt {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned modeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

/// Everything below `folder`, as paths relative to it, to show that nothing else was written.
std::set<std::string> everythingBelow(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    found.insert(entry.path().lexically_relative(folder).string());
  }
  return found;
}

/// Sets or unsets one environment variable while it lives, and puts back what was there.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    put(value);
  }
  ~EnvironmentSetting() { put(previous_); }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  void put(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> previous_;
};

/// Works in `folder` while it lives, so that a file put by a relative path lands where the test sees it.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path previous_;
};

class QtProgramFilesTest : public ::testing::Test {
 protected:
  testing::TempRuntimeFolder folder;
  QtProgramFiles files{folder.path()};
};

TEST_F(QtProgramFilesTest, TheProgramFolderIsTheExecutablesFolder) {
  EXPECT_EQ(QtProgramFiles().programFolder(),
            fs::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
  EXPECT_EQ(files.programFolder(), folder.path());
}

TEST_F(QtProgramFilesTest, AWholeFileHoldsExactlyTheBytesOfTheLastWrite) {
  const std::string bytes = "COM5\r\nXR21V1410 USB UART (COM97)\r\n\0\xff\n"s;
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", bytes));
  EXPECT_EQ(contentOf(folder.path() / "Merovan.ini"), bytes);
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "COM1\r\n"));
  EXPECT_EQ(contentOf(folder.path() / "Merovan.ini"), "COM1\r\n");
}

TEST_F(QtProgramFilesTest, TheTraceStartsEmptyAndEachAppendReachesTheFileAtOnce) {
  std::ofstream(folder.path() / "LogFile.ini") << "an earlier run\n";
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "");
  ASSERT_TRUE(files.appendTrace("Format ','\r\n"));
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "Format ','\r\n");
  ASSERT_TRUE(files.appendTrace(":FVERSIO#\r\n"));
  files.closeTrace();
  files.closeTrace();
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "Format ','\r\n:FVERSIO#\r\n");
  EXPECT_FALSE(files.appendTrace("after closing\r\n"));
}

// The old file is never opened for writing: a new one takes its name. A reader that had the old file
// open goes on reading it whole, as a kill during the write would leave it.
TEST_F(QtProgramFilesTest, AWholeFileIsReplacedByANewFileNotRewrittenInPlace) {
  const fs::path path = folder.path() / "Merovan.ini";
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "12\r\n3\r\n30\r\n"));
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(reader, &before), 0);

  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
  std::string oldBytes(64, '\0');
  oldBytes.resize(static_cast<std::size_t>(::pread(reader, oldBytes.data(), oldBytes.size(), 0)));
  ::close(reader);
  EXPECT_EQ(oldBytes, "12\r\n3\r\n30\r\n");
  EXPECT_EQ(contentOf(path), "0\r\n0\r\n0\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(everythingBelow(folder.path()), std::set<std::string>{"Merovan.ini"});
}

// What writing in place kept, the replacement keeps: the file's permissions, and a link with its target.
TEST_F(QtProgramFilesTest, AReplacedFileKeepsItsPermissionsAndALinkKeepsPointingAtIt) {
  const mode_t previousMask = ::umask(022);
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n"));
  EXPECT_EQ(modeOf(folder.path() / "Merovan.ini"), 0644u);  // a new file: 0666 less the umask
  fs::permissions(folder.path() / "Merovan.ini", fs::perms(0640));
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "1\r\n"));
  EXPECT_EQ(modeOf(folder.path() / "Merovan.ini"), 0640u);
  ::umask(previousMask);

  fs::create_directory(folder.path() / "elsewhere");
  std::ofstream(folder.path() / "elsewhere/ports.ini") << "old";
  fs::remove(folder.path() / "Merovan.ini");
  fs::create_symlink("elsewhere/ports.ini", folder.path() / "Merovan.ini");
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "2\r\n"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "Merovan.ini"));
  EXPECT_EQ(contentOf(folder.path() / "elsewhere/ports.ini"), "2\r\n");
  EXPECT_EQ(everythingBelow(folder.path()),
            (std::set<std::string>{"Merovan.ini", "elsewhere", "elsewhere/ports.ini"}));
}

// A full device takes the trace file but none of its lines; the program is told, and goes on.
TEST_F(QtProgramFilesTest, ATraceOnAFullDeviceTakesNoLineAndEachAppendSaysSo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  fs::create_symlink("/dev/full", folder.path() / "LogFile.ini");
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  EXPECT_FALSE(files.appendTrace("\"Format ','\"\r\n"));
  EXPECT_FALSE(files.appendTrace(":FVERSIO#\r\n"));
  files.closeTrace();
  EXPECT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
  EXPECT_EQ(contentOf(folder.path() / "Merovan.ini"), "0\r\n0\r\n0\r\n");
}

// The ways a program folder cannot be written. Permissions do not stop root (nor a user with
// CAP_DAC_OVERRIDE), so the read-only folder is a case only where a probe shows that they stop this
// user; the other two stop everyone.
enum class Unwritable { ReadOnlyFolder, PlainFile, NoSuchFolder };
constexpr Unwritable unwritableKinds[] = {Unwritable::ReadOnlyFolder, Unwritable::PlainFile,
                                          Unwritable::NoSuchFolder};

const char* nameOf(Unwritable kind) {
  switch (kind) {
    case Unwritable::ReadOnlyFolder:
      return "read-only folder";
    case Unwritable::PlainFile:
      return "a plain file";
    case Unwritable::NoSuchFolder:
      return "no such folder";
  }
  return "";
}

bool permissionsStopWrites(const fs::path& readOnlyFolder) {
  const fs::path probe = readOnlyFolder / "probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return true;
  ::close(fd);
  fs::remove(probe);
  return false;
}

/// A program folder of one unwritable kind below `base`; std::nullopt where this user can write it all
/// the same. `sameAsBefore` tells whether it is still as it was made.
struct UnwritableFolder {
  static std::optional<UnwritableFolder> make(const fs::path& base, Unwritable kind) {
    UnwritableFolder made{base / "program", kind};
    switch (kind) {
      case Unwritable::ReadOnlyFolder:
        fs::create_directory(made.path);
        fs::permissions(made.path, fs::perms(0555));
        if (!permissionsStopWrites(made.path)) return std::nullopt;
        break;
      case Unwritable::PlainFile:
        std::ofstream(made.path) << "not a folder";
        break;
      case Unwritable::NoSuchFolder:
        break;
    }
    return made;
  }

  bool sameAsBefore() const {
    switch (kind) {
      case Unwritable::ReadOnlyFolder:
        return fs::is_directory(path) && fs::is_empty(path);
      case Unwritable::PlainFile:
        return fs::is_regular_file(path) && contentOf(path) == "not a folder";
      case Unwritable::NoSuchFolder:
        return !fs::exists(path);
    }
    return false;
  }

  fs::path path;
  Unwritable kind;
};

class QtProgramFilesStateFolderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A read-only folder is given back its write permission so that it can be removed.
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
  }

  testing::TempRuntimeFolder root;
};

TEST_F(QtProgramFilesStateFolderTest, AWritableProgramFolderTakesBothFilesAndNoStateFolderIsMade) {
  const fs::path program = root.path() / "program";
  fs::create_directory(program);
  const fs::path home = root.path() / "home";
  fs::create_directory(home);
  const EnvironmentSetting homeSetting("HOME", home.string());
  for (const std::optional<std::string>& stateHome :
       {std::optional<std::string>((root.path() / "state").string()), std::optional<std::string>()}) {
    SCOPED_TRACE(stateHome.value_or("XDG_STATE_HOME unset"));
    const EnvironmentSetting stateSetting("XDG_STATE_HOME", stateHome);
    QtProgramFiles files(program);
    ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
    ASSERT_TRUE(files.openTrace("LogFile.ini"));
    ASSERT_TRUE(files.appendTrace("\"Format ','\"\r\n"));
    files.closeTrace();
    EXPECT_EQ(contentOf(program / "Merovan.ini"), "0\r\n0\r\n0\r\n");
    EXPECT_EQ(contentOf(program / "LogFile.ini"), "\"Format ','\"\r\n");
    EXPECT_EQ(everythingBelow(root.path()),
              (std::set<std::string>{"program", "program/Merovan.ini", "program/LogFile.ini", "home"}));
  }
}

// Where the files go when the program folder cannot be written: XDG_STATE_HOME when it is an absolute
// path, else ~/.local/state, never a relative path from the working folder; the folders made on the way
// are the user's alone.
TEST_F(QtProgramFilesStateFolderTest, AnUnwritableProgramFolderSendsBothFilesToTheStateFolder) {
  struct StateCase {
    const char* name;
    std::optional<std::string> stateHome;
    bool stateHomeBelowCase;             // an absolute XDG_STATE_HOME below the case's folder
    std::optional<fs::path> madeBefore;  // part of the way a user's home has already
    fs::path expected;                   // these and the rest relative to the case's folder
    std::vector<fs::path> foldersMade;   // each with mode 0700
  };
  const StateCase stateCases[] = {
      {"XDG_STATE_HOME set",
       "xdg/state",
       true,
       std::nullopt,
       "xdg/state/merovan",
       {"xdg", "xdg/state", "xdg/state/merovan"}},
      {"XDG_STATE_HOME unset",
       std::nullopt,
       false,
       std::nullopt,
       "home/.local/state/merovan",
       {"home/.local", "home/.local/state", "home/.local/state/merovan"}},
      {"XDG_STATE_HOME empty",
       "",
       false,
       "home/.local/state",
       "home/.local/state/merovan",
       {"home/.local/state/merovan"}},
      {"XDG_STATE_HOME relative",
       "relative-state",
       false,
       "home/.local/state",
       "home/.local/state/merovan",
       {"home/.local/state/merovan"}},
  };
  int caseNumber = 0;
  for (const Unwritable kind : unwritableKinds) {
    for (const StateCase& stateCase : stateCases) {
      SCOPED_TRACE(std::string(nameOf(kind)) + ", " + stateCase.name);
      const fs::path base = root.path() / std::to_string(++caseNumber);
      fs::create_directory(base);
      const std::optional<UnwritableFolder> program = UnwritableFolder::make(base, kind);
      if (!program) continue;
      fs::create_directory(base / "home");
      std::set<std::string> expectedEntries{"home"};
      if (stateCase.madeBefore) {
        fs::create_directories(base / *stateCase.madeBefore);
        expectedEntries.insert({"home/.local", "home/.local/state"});
      }
      const EnvironmentSetting homeSetting("HOME", (base / "home").string());
      const EnvironmentSetting stateSetting("XDG_STATE_HOME",
                                            stateCase.stateHomeBelowCase
                                                ? std::optional((base / *stateCase.stateHome).string())
                                                : stateCase.stateHome);
      const WorkingFolder working(base);
      QtProgramFiles files(program->path);

      ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "12\r\n3\r\n30\r\nleft over\r\n"));
      ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
      ASSERT_TRUE(files.openTrace("LogFile.ini"));
      ASSERT_TRUE(files.appendTrace("\"Format ','\"\r\n"));
      files.closeTrace();

      const fs::path state = base / stateCase.expected;
      EXPECT_EQ(contentOf(state / "Merovan.ini"), "0\r\n0\r\n0\r\n");
      EXPECT_EQ(contentOf(state / "LogFile.ini"), "\"Format ','\"\r\n");
      for (const fs::path& made : stateCase.foldersMade) {
        EXPECT_EQ(modeOf(base / made), 0700u) << made;
        expectedEntries.insert(made.string());
      }
      expectedEntries.insert(
          {(stateCase.expected / "Merovan.ini").string(), (stateCase.expected / "LogFile.ini").string()});
      if (kind != Unwritable::NoSuchFolder) expectedEntries.insert("program");
      EXPECT_EQ(everythingBelow(base), expectedEntries);
      EXPECT_TRUE(program->sameAsBefore());
    }
  }
}

TEST_F(QtProgramFilesStateFolderTest, EachWriteTriesTheProgramFolderAgain) {
  const fs::path program = root.path() / "program";
  const EnvironmentSetting stateSetting("XDG_STATE_HOME", (root.path() / "state").string());
  QtProgramFiles files(program);
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
  fs::create_directory(program);
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "1\r\n0\r\n0\r\n"));
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  files.closeTrace();
  EXPECT_EQ(contentOf(program / "Merovan.ini"), "1\r\n0\r\n0\r\n");
  EXPECT_EQ(contentOf(root.path() / "state/merovan/Merovan.ini"), "0\r\n0\r\n0\r\n");
  EXPECT_TRUE(fs::exists(program / "LogFile.ini"));
  EXPECT_FALSE(fs::exists(root.path() / "state/merovan/LogFile.ini"));
}

// A port file the user made read-only is left as it is, as when it was written in place; the new one
// goes where an unwritable folder's would. Root may write any file, so only another user sees this.
TEST_F(QtProgramFilesStateFolderTest, AReadOnlyPortFileStaysAsItIsAndTheStateFolderTakesTheNewOne) {
  const fs::path program = root.path() / "program";
  fs::create_directory(program);
  std::ofstream(program / "Merovan.ini") << "12\r\n";
  fs::permissions(program / "Merovan.ini", fs::perms(0444));
  if (::access((program / "Merovan.ini").c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user may write a read-only file (root, or CAP_DAC_OVERRIDE)";
  const EnvironmentSetting stateSetting("XDG_STATE_HOME", (root.path() / "state").string());
  QtProgramFiles files(program);

  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
  EXPECT_EQ(contentOf(program / "Merovan.ini"), "12\r\n");
  EXPECT_EQ(modeOf(program / "Merovan.ini"), 0444u);
  EXPECT_EQ(contentOf(root.path() / "state/merovan/Merovan.ini"), "0\r\n0\r\n0\r\n");
  EXPECT_EQ(everythingBelow(program), std::set<std::string>{"Merovan.ini"});
}

TEST_F(QtProgramFilesStateFolderTest, WhereNeitherFolderCanBeWrittenNothingIsWrittenAndCallsReportFalse) {
  struct NoStateCase {
    const char* name;
    std::optional<std::string> stateHome;  // below the case's folder when set
    std::optional<std::string> home;       // below the case's folder when set and not "relative"
  };
  const NoStateCase noStateCases[] = {
      {"XDG_STATE_HOME below a plain file", "plain/state", "home"},
      {"the merovan state folder is a plain file", "state", "home"},
      {"neither XDG_STATE_HOME nor HOME", std::nullopt, std::nullopt},
      {"XDG_STATE_HOME and HOME relative", "relative", "relative"},
  };
  int caseNumber = 0;
  for (const Unwritable kind : unwritableKinds) {
    for (const NoStateCase& noState : noStateCases) {
      SCOPED_TRACE(std::string(nameOf(kind)) + ", " + noState.name);
      const fs::path base = root.path() / std::to_string(++caseNumber);
      fs::create_directory(base);
      const std::optional<UnwritableFolder> program = UnwritableFolder::make(base, kind);
      if (!program) continue;
      std::ofstream(base / "plain") << "x";
      fs::create_directories(base / "home");
      fs::create_directories(base / "state");
      std::ofstream(base / "state/merovan") << "x";
      const auto below = [&base](const std::optional<std::string>& part) -> std::optional<std::string> {
        if (!part || *part == "relative") return part;
        return (base / *part).string();
      };
      const EnvironmentSetting stateSetting("XDG_STATE_HOME", below(noState.stateHome));
      const EnvironmentSetting homeSetting("HOME", below(noState.home));
      const std::set<std::string> before = everythingBelow(base);
      const WorkingFolder working(base);
      QtProgramFiles files(program->path);

      EXPECT_FALSE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
      EXPECT_FALSE(files.openTrace("LogFile.ini"));
      EXPECT_FALSE(files.appendTrace("line\r\n"));
      files.closeTrace();
      EXPECT_EQ(everythingBelow(base), before);
      EXPECT_TRUE(program->sameAsBefore());
    }
  }
}

/// A tmpfs of 64 KiB mounted on `folder` while it lives, and a file that fills it to the last byte.
class SmallDisk {
 public:
  static constexpr const char* size = "size=64k";

  explicit SmallDisk(fs::path folder) : folder_(std::move(folder)) {
    fs::create_directory(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return folder_; }

  /// Writes a file named "filler" until the disk takes no more.
  void fill() {
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int full = errno;
    ::close(fd);
    ASSERT_EQ(full, ENOSPC);
  }
  void empty() { fs::remove(folder_ / "filler"); }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string error_;
};

// A full disk needs a file system of its own; mounting one needs root. CI runs as root, so there the
// mount has to work: a failure to mount fails the test rather than skipping it.
class QtProgramFilesFullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs as a full disk needs root";
    disk.emplace(root.path() / "program");
    ASSERT_TRUE(disk->mounted()) << "mount -t tmpfs -o " << SmallDisk::size << ": " << disk->error();
  }

  fs::path program() const { return disk->path(); }
  fs::path stateFolder() const { return root.path() / "state/merovan"; }

  testing::TempRuntimeFolder root;
  EnvironmentSetting stateSetting{"XDG_STATE_HOME", (root.path() / "state").string()};
  std::optional<SmallDisk> disk;
};

// Whether there was an old port file or not, a full disk leaves the program folder as it was: no empty
// file, no new file beside it; the new file goes to the state folder, or nowhere when that fails too.
TEST_F(QtProgramFilesFullDiskTest, AFullDiskKeepsTheOldPortFileAndTheNewOneGoesToTheStateFolder) {
  struct FullDiskCase {
    const char* name;
    std::optional<std::string> oldFile;
    bool stateFolderWritable;
  };
  const FullDiskCase cases[] = {
      {"an old file", "12\r\n3\r\n30\r\n", true},
      {"no old file", std::nullopt, true},
      {"an old file, no state folder", "12\r\n3\r\n30\r\n", false},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root.path() / "state");
    if (!c.stateFolderWritable) std::ofstream(root.path() / "state") << "a plain file";
    if (c.oldFile) std::ofstream(program() / "Merovan.ini") << *c.oldFile;
    disk->fill();
    const std::set<std::string> before = everythingBelow(program());
    QtProgramFiles files(program());

    EXPECT_EQ(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"), c.stateFolderWritable);
    EXPECT_EQ(everythingBelow(program()), before);
    if (c.oldFile) {
      EXPECT_EQ(contentOf(program() / "Merovan.ini"), *c.oldFile);
    }
    EXPECT_EQ(fs::exists(stateFolder() / "Merovan.ini"), c.stateFolderWritable);
    if (c.stateFolderWritable) {
      EXPECT_EQ(contentOf(stateFolder() / "Merovan.ini"), "0\r\n0\r\n0\r\n");
    }
    disk->empty();
    fs::remove(program() / "Merovan.ini");
    fs::remove_all(root.path() / "state");
  }
}

// The trace fills the disk: a line that no longer fits is taken back whole, the program goes on, the
// port file written after it keeps the old one and goes to the state folder; once there is room again
// the trace goes on with whole lines, and the line that did not fit never turns up later.
TEST_F(QtProgramFilesFullDiskTest, ATraceThatFillsTheDiskKeepsWholeLinesAndLosesNoPortFile) {
  std::ofstream(program() / "Merovan.ini") << "12\r\n3\r\n30\r\n";
  QtProgramFiles files(program());
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  ASSERT_TRUE(files.appendTrace("\"Format ','\"\r\n"));
  disk->fill();
  // Longer than what is left of the trace's last page, so that part of it is written before the disk
  // is found full.
  const std::string longLine = "\"" + std::string(6000, 'x') + "\"\r\n";
  EXPECT_FALSE(files.appendTrace(longLine));
  EXPECT_EQ(contentOf(program() / "LogFile.ini"), "\"Format ','\"\r\n");
  // What is left of that page still takes a short line, right after the last whole one.
  EXPECT_TRUE(files.appendTrace(":FVERSIO#\r\n"));
  EXPECT_EQ(contentOf(program() / "LogFile.ini"), "\"Format ','\"\r\n:FVERSIO#\r\n");

  files.closeTrace();
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "0\r\n0\r\n0\r\n"));
  EXPECT_EQ(contentOf(program() / "Merovan.ini"), "12\r\n3\r\n30\r\n");
  EXPECT_EQ(contentOf(stateFolder() / "Merovan.ini"), "0\r\n0\r\n0\r\n");
  EXPECT_EQ(everythingBelow(program()), (std::set<std::string>{"Merovan.ini", "LogFile.ini", "filler"}));

  disk->empty();
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  ASSERT_TRUE(files.appendTrace("\"Format ','\"\r\n"));
  disk->fill();
  EXPECT_FALSE(files.appendTrace(longLine));
  disk->empty();
  ASSERT_TRUE(files.appendTrace(":FVERSIO#\r\n"));
  files.closeTrace();
  EXPECT_EQ(contentOf(program() / "LogFile.ini"), "\"Format ','\"\r\n:FVERSIO#\r\n");
}

}  // namespace
}  // namespace merovan::platform::qt
