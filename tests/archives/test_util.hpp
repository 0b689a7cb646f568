#pragma once
// Helpers shared by the archive tests: a scratch folder and re-sealing of hand-edited archives.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace lectio::archives::testing {

using ScratchDir = lectio::testing::ScratchFolder;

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
