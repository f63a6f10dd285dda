// The last inputs of a long-lived window, kept in memory and written out as a folder to replay.
#include "input_history.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace merovan::fuzz {

void InputHistory::add(const std::uint8_t* data, std::size_t size) {
  if (inputs_.size() == kept_) inputs_.pop_front();
  inputs_.emplace_back(reinterpret_cast<const char*>(data), size);
}

std::filesystem::path InputHistory::writeTo(const std::filesystem::path& folder) const {
  std::error_code error;
  if (!std::filesystem::create_directories(folder, error)) return {};
  int number = 0;
  for (const std::string& input : inputs_) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d", ++number);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!file) return {};
  }
  return folder;
}

}  // namespace merovan::fuzz
