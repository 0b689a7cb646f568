#pragma once
// The built programs the fault tests start, as child processes with their own environment and
// output kept in files.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/prefs/preference_store.hpp"
#include "support/child_process.hpp"

namespace lectio::faults {

namespace fs = std::filesystem;

inline const fs::path kBuild = LECTIO_TEST_BINARY_DIR;
inline const fs::path kReader = kBuild / "lectio";
inline const fs::path kCli = kBuild / "tools" / "lectio-cli" / "lectio-cli";
inline const fs::path kFetch = kBuild / "tools" / "lectio-bundle-fetch" / "lectio-bundle-fetch";
inline const fs::path kArchives = fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

inline std::string ReadAll(const fs::path& file) { return testing::ReadFileText(file); }

// A built program with the test's environment plus `env` ("NAME=value"), stdout and stderr into
// `out` and `err`. A file-size limit in bytes applies to the child alone.
class Child : public testing::ChildProcess {
 public:
  Child(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const fs::path& out, const fs::path& err, long fileSizeLimit = -1)
      : ChildProcess(program, args, {env, out, err, {}, fileSizeLimit}) {}
};

// Where a shown label is, from the reader's own dump of its screen: the first whose path and
// text hold the given parts. Taps follow the layout wherever it puts things.
inline std::string TapOn(const fs::path& dump, const std::string& pathPart, const std::string& textPart) {
  const auto j = nlohmann::json::parse(ReadAll(dump), nullptr, false);
  if (j.is_object() && j.contains("labels")) {
    for (const auto& label : j["labels"]) {
      const std::string path = label.value("path", ""), text = label.value("text", "");
      if (path.find(pathPart) == std::string::npos || text.find(textPart) == std::string::npos) continue;
      if (!label.contains("centre")) continue;
      return "tap " + std::to_string(label["centre"][0].get<int>()) + " " +
             std::to_string(label["centre"][1].get<int>()) + "\n";
    }
  }
  ADD_FAILURE() << "no label " << pathPart << " / " << textPart << " in " << dump;
  return "";
}

// Exit code of a run to its end, or -1 when a signal ended it.
inline int ExitCode(int status) { return testing::ChildProcess::ExitCode(status); }

// A fresh store at `prefs`: English, at B:C:V, nothing else.
inline void SeedReader(const fs::path& prefs, int b, int c, int v) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix);
  auto store = prefs::PreferenceStore::Open(prefs);
  store->SetInt("Lang_Auto", 0);
  store->SetInt("Lang", 10);
  store->SetInt("BookIndex", b);
  store->SetInt("ChapterIndex", c);
  store->SetInt("VerseIndex", v);
  EXPECT_TRUE(store->Save());
}

// Starts the reader without a window on `script` and the store at `prefs`, its files in `dir`
// (script.txt, out.txt, err.txt).
inline std::unique_ptr<Child> StartReader(const fs::path& dir, const fs::path& prefs, const std::string& script) {
  std::ofstream(dir / "script.txt") << script;
  return std::make_unique<Child>(
      kReader, std::vector<std::string>{"--headless", "--frames", "100000", "--script", (dir / "script.txt").string()},
      std::vector<std::string>{"LECTIO_PREFS=" + prefs.string()}, dir / "out.txt", dir / "err.txt");
}

// The taps that open the panel of Genesis 1:1, highlight the verse and close the panel, read
// from the screens of two short runs; the store is seeded afresh at 1:1:1 afterwards.
struct HighlightTaps {
  std::string verse, highlight, close;
};
inline HighlightTaps FindHighlightTaps(const fs::path& dir, const fs::path& prefs) {
  const std::string dump = (dir / "screen.json").string();
  HighlightTaps taps;
  SeedReader(prefs, 1, 1, 1);
  auto reader = StartReader(dir, prefs, "wait 200\ndump " + dump + "\n");
  EXPECT_EQ(ExitCode(reader->Wait()), 0);
  taps.verse = TapOn(dump, "lbText", "url=1|1|1]");
  reader = StartReader(dir, prefs, "wait 200\n" + taps.verse + "wait 20\ndump " + dump + "\n");
  EXPECT_EQ(ExitCode(reader->Wait()), 0);
  taps.highlight = TapOn(dump, "TextUI", "Add Highlight");
  taps.close = TapOn(dump, "TextUI", "CLOSE");
  SeedReader(prefs, 1, 1, 1);  // without the underline the panel left
  return taps;
}

}  // namespace lectio::faults
