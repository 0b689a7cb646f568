#pragma once
// Helpers shared by the archive tests: a scratch folder and re-sealing of hand-edited archives.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace lectio::archives::testing {

// A fresh folder under the build tree, removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    path_ = std::filesystem::path(LECTIO_TEST_BINARY_DIR) / "archives-scratch" / std::to_string(rng());
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Recomputes the file checksum after a test edited the bytes, so the edit reaches the checks
// that follow the checksum (index bounds, zstd frames).
inline void Reseal(std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i >= 24 && i < 32) continue;
    h = (h ^ bytes[i]) * 0x100000001b3ull;
  }
  for (int i = 0; i < 8; ++i) bytes[24 + i] = static_cast<uint8_t>(h >> (8 * i));
}

}  // namespace lectio::archives::testing
