#pragma once
// Runs the reader binary headless on a fresh preference store and replays input scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/preference_store.hpp"

namespace lectio::e2e {

namespace fs = std::filesystem;

inline const fs::path kBuild = LECTIO_TEST_BINARY_DIR;
inline const fs::path kReader = kBuild / "lectio";

struct ReaderRun {
  int exitCode = -1;
  nlohmann::json summary;
};

class ReaderE2E : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const char* set = GetParam() == 23 ? "data_bible_korean.lar" : "data_bible_english.lar";
    if (!fs::exists(fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux" / set)) GTEST_SKIP() << "texts not imported";
    dir_ = fs::temp_directory_path() / ("lectio-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the reader with the script; the first run passes the language.
  ReaderRun Start(const std::string& script, bool withLanguage = false) {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    const fs::path out = dir_ / "out.txt";
    std::string cmd = "LECTIO_PREFS='" + (dir_ / "prefs.sqlite").string() + "' '" + kReader.string() +
                      "' --headless --frames 3000 --script '" + file.string() + "'";
    if (withLanguage) cmd += " --lang " + std::to_string(GetParam());
    cmd += " > '" + out.string() + "' 2>/dev/null";
    ReaderRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    run.summary = nlohmann::json::parse(last, nullptr, false);
    return run;
  }

  int Pref(const char* key, int fallback) {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    return store->GetInt(key, fallback);
  }

  static void ExpectAt(const ReaderRun& run, int b, int c, int v) {
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.summary.is_object());
    EXPECT_TRUE(run.summary["loaded"].get<bool>());
    EXPECT_EQ(run.summary["book"], b);
    EXPECT_EQ(run.summary["chapter"], c);
    EXPECT_EQ(run.summary["verse"], v);
  }

  fs::path dir_;
};

// Window pixels of the portrait layout at 720x1280.
inline constexpr const char* kExitYesTap = "tap 240 740\n";
inline constexpr const char* kLoad = "wait 200\n";

}  // namespace lectio::e2e
