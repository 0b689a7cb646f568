#pragma once
// Runs the reader binary headless with an input script in a scratch folder of its own and reads
// back the summary line it prints at exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/preference_store.hpp"

namespace lectio::e2e {

namespace fs = std::filesystem;

// LECTIO_E2E_READER runs the tests against another build of the reader (an older one, to see a
// test catch the fault it was written for).
inline const fs::path kReader = std::getenv("LECTIO_E2E_READER") ? fs::path(std::getenv("LECTIO_E2E_READER"))
                                                                 : fs::path(LECTIO_TEST_BINARY_DIR) / "lectio";

struct ReaderRun {
  int exitCode = -1;
  nlohmann::json summary;
  std::string err;  // what the reader wrote to stderr
};

// `args` and `env` are added to the command line as they are (quote what needs it).
inline ReaderRun RunReader(const fs::path& dir, const std::string& script, const std::string& args = {},
                           const std::string& env = {}) {
  const fs::path file = dir / "script.txt";
  std::ofstream(file) << script;
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  const std::string cmd = env + " LECTIO_PREFS='" + (dir / "prefs.sqlite").string() + "' '" + kReader.string() +
                          "' --headless --frames 3000 --script '" + file.string() + "' " + args + " > '" +
                          out.string() + "' 2> '" + err.string() + "'";
  ReaderRun run;
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  run.summary = nlohmann::json::parse(last, nullptr, false);
  std::ifstream errIn(err);
  run.err.assign(std::istreambuf_iterator<char>(errIn), {});
  return run;
}

// One preference as the last run left it on disk.
inline int StoredInt(const fs::path& dir, const char* key, int fallback) {
  auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
  return store->GetInt(key, fallback);
}

// The text of the first shown label whose object path ends in `pathEnd`, from a script's
// `dump FILE.json`; empty when none.
inline std::string DumpedLabel(const fs::path& dump, const std::string& pathEnd) {
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return {};
  for (const auto& label : j["labels"]) {
    const std::string path = label["path"];
    if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
      return label["text"];
  }
  return {};
}

// The text of the first shown label that contains `part`.
inline std::string DumpedLabelWith(const fs::path& dump, const std::string& part) {
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return {};
  for (const auto& label : j["labels"]) {
    const std::string text = label["text"];
    if (text.find(part) != std::string::npos) return text;
  }
  return {};
}

inline bool TextsImported(const char* set) {
  return fs::exists(fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux" / set);
}

}  // namespace lectio::e2e
