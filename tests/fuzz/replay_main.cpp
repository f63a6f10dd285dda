// A main for a fuzz target without libFuzzer: feeds it every file of the folders (or the files) it is
// given, in name order, so that the kept corpus runs as a test in every build.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& place) {
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(place)) {
    for (const auto& entry : std::filesystem::directory_iterator(place)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
  } else if (std::filesystem::is_regular_file(place)) {
    inputs.push_back(place);
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " corpus-folder-or-file...\n";
    return 2;
  }
  std::size_t replayed = 0;
  for (int arg = 1; arg < argc; ++arg) {
    const std::vector<std::filesystem::path> inputs = inputsIn(argv[arg]);
    if (inputs.empty()) {
      std::cerr << argv[arg] << ": no inputs there\n";
      return 1;
    }
    for (const std::filesystem::path& input : inputs) {
      std::ifstream file(input, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      // A fault aborts inside the target, naming what it found; the file is named first.
      std::cout << "replaying " << input.filename().string() << " (" << bytes.size() << " bytes)"
                << std::endl;
      // As libFuzzer does, an empty input still comes with a valid pointer.
      static const std::uint8_t nothing = 0;
      const std::uint8_t* data =
          bytes.empty() ? &nothing : reinterpret_cast<const std::uint8_t*>(bytes.data());
      LLVMFuzzerTestOneInput(data, bytes.size());
      ++replayed;
    }
  }
  std::cout << replayed << " inputs replayed without a fault\n";
  return 0;
}
