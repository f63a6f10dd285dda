// The last inputs a window kept for the whole run was given, to replay in order what led to a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

namespace merovan::fuzz {

/// A fault such a window finds may rest on what earlier inputs left behind, and libFuzzer keeps only the
/// last input; these are the ones before it too.
class InputHistory {
 public:
  explicit InputHistory(std::size_t kept) : kept_(kept) {}

  void add(const std::uint8_t* data, std::size_t size);

  /// Writes the inputs kept, oldest first, into the new folder `folder` as files named 000001, 000002
  /// and so on, the order the corpus replay feeds them in; returns the folder, or an empty path when it
  /// could not be written.
  std::filesystem::path writeTo(const std::filesystem::path& folder) const;

 private:
  std::size_t kept_;
  std::deque<std::string> inputs_;
};

}  // namespace merovan::fuzz
