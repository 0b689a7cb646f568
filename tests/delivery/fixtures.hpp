#pragma once
// Scratch folders and made-up archives for the delivery tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/archives/archive.hpp"
#include "platform/engine/engine.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::testing {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An archive holding one text asset `asset`, padded with `noise` random bytes that do not
// compress, so a limited-rate server takes a while to send it.
inline std::vector<uint8_t> ArchiveBytes(const std::string& asset, const std::string& text, size_t noise = 0) {
  archives::ArchiveWriter w;
  w.Add(asset, std::string_view(text));
  if (noise) {
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(noise);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    w.Add("noise", std::move(bytes));
  }
  return w.Bytes(1);
}

inline void WriteArchive(const std::filesystem::path& file, const std::string& asset, const std::string& text,
                         size_t noise = 0) {
  auto bytes = ArchiveBytes(asset, text, noise);
  WriteText(file, std::string(bytes.begin(), bytes.end()));
}

// Steps the engine, a few milliseconds apart, until `done` holds or `seconds` have passed.
inline bool RunUntil(engine::Engine& e, const std::function<bool()>& done, double seconds = 15,
                     const std::function<void()>& eachFrame = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    e.Step(0.016);
    if (eachFrame) eachFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace lectio::testing
