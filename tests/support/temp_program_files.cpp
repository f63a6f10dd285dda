// Program files for tests: a fresh temporary program folder, really written, removed afterwards.
#include "support/temp_program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <iterator>
#include <stdexcept>
#include <system_error>

#include "support/printable_text.h"

namespace merovan::testing {

// Names pass through pathOf(), which either joins them to the folder or reports a test failure and
// gives nothing. Whole files are opened, written and closed in one call, while the trace is one
// stream kept open across calls, so openTrace() must succeed before appendTrace() can. Both kinds
// of write look at failWrites_ on each call, so setting it also stops a trace that is already
// open.
TempProgramFiles::TempProgramFiles() {
  std::string pattern = (std::filesystem::temp_directory_path() / "merovan-test-XXXXXX").string();
  // mkdtemp() creates the folder and writes its name over the X's in place, so pattern holds the
  // real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary program folder from " + pattern);
  folder_ = pattern;
}

TempProgramFiles::~TempProgramFiles() {
  trace_.close();
  std::error_code ignored;
  // The error_code form stores a failed removal instead of throwing out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

bool TempProgramFiles::writeWholeFile(const std::string& name, std::string_view bytes) {
  const std::optional<std::filesystem::path> path = pathOf(name);
  if (!path || failWrites_) return false;
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

bool TempProgramFiles::openTrace(const std::string& name) {
  // Closed before the checks, so a refused open leaves no trace open, not even the earlier one.
  trace_.close();
  const std::optional<std::filesystem::path> path = pathOf(name);
  if (!path || failWrites_) return false;
  // close() on a stream that was not open sets its fail bit; this resets it.
  trace_.clear();
  trace_.open(*path, std::ios::binary | std::ios::trunc);
  return trace_.is_open();
}

bool TempProgramFiles::appendTrace(std::string_view bytes) {
  if (!trace_.is_open() || failWrites_) return false;
  trace_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  trace_.flush();  // so that a test reads back what was appended so far
  return !trace_.fail();
}

std::optional<std::string> TempProgramFiles::readFile(const std::string& name) const {
  const std::optional<std::filesystem::path> path = pathOf(name);
  if (!path) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::filesystem::path> TempProgramFiles::pathOf(const std::string& name) const {
  const std::filesystem::path path(name);
  // "." and ".." have no parent part, so they need tests of their own; "sub/a" and "/a" are caught
  // by has_parent_path().
  if (name.empty() || path.has_parent_path() || name == "." || name == "..") {
    ADD_FAILURE() << "not a plain file name in the program folder: " << quotedBytes(name);
    return std::nullopt;
  }
  return folder_ / path;
}

}  // namespace merovan::testing
