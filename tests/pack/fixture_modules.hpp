#pragma once
// Tiny made-up SWORD modules for the importer's tests, written through libsword itself and
// zipped the way module zips are distributed.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <rawtext.h>
#include <versekey.h>

#include "support/child_process.hpp"

namespace lectio::pack::testing {

namespace fs = std::filesystem;

struct FixtureVerse {
  std::string book;  // OSIS identifier
  int chapter;
  int verse;
  std::string text;  // empty: link this verse to the one before it
};

struct FixtureModule {
  std::string name;
  std::string versification = "KJV";
  std::string sourceType = "OSIS";
  std::string lang = "en";
  std::string confExtra;  // more conf lines, each ending in a newline
  std::vector<FixtureVerse> verses;
};

using RunResult = lectio::testing::ChildResult;

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline const fs::path kSystemLocales = "/usr/share/sword/locales.d";

// The environment of a tool run that sees no SWORD modules of this machine: an empty SWORD folder
// and a home of its own under `dir` (dir/home/.sword is the user's SWORD folder).
inline std::vector<std::string> IsolatedSword(const fs::path& dir) {
  fs::create_directories(dir / "sword" / "mods.d");
  fs::create_directories(dir / "home");
  // Book names come from SWORD's locales, which live beside the system's modules.
  std::error_code ec;
  if (!fs::exists(dir / "sword" / "locales.d"))
    fs::create_directory_symlink(kSystemLocales, dir / "sword" / "locales.d", ec);
  return {"SWORD_PATH=" + (dir / "sword").string(), "HOME=" + (dir / "home").string()};
}

// Runs a program without a shell, in `cwd`, capturing its output. `env` entries (NAME=value)
// replace or add to this process's environment.
inline RunResult RunProgram(std::vector<std::string> args, const fs::path& cwd, std::vector<std::string> env = {}) {
  lectio::testing::ChildOptions options;
  options.env = std::move(env);
  options.cwd = cwd;
  const std::string program = args.front();
  args.erase(args.begin());
  return lectio::testing::ChildProcess::Run(program, args, cwd, options);
}

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Writes the module's conf and data under `root` (mods.d/ and modules/ as in a module zip).
inline void WriteModule(const FixtureModule& m, const fs::path& root) {
  const std::string dataPath = "modules/texts/rawtext/" + Lower(m.name) + "/";
  fs::create_directories(root / dataPath);
  WriteFile(root / "mods.d" / (Lower(m.name) + ".conf"),
            "[" + m.name + "]\nDataPath=./" + dataPath + "\nModDrv=RawText\nSourceType=" + m.sourceType +
                "\nEncoding=UTF-8\nLang=" + m.lang + "\nVersification=" + m.versification +
                "\nDescription=Made-up test module\n" + m.confExtra);
  const std::string path = (root / dataPath).string();
  sword::RawText::createModule(path.c_str(), m.versification.c_str());
  sword::RawText module(path.c_str(), m.name.c_str(), "test", nullptr, sword::ENC_UTF8, sword::DIRECTION_LTR,
                        sword::FMT_UNKNOWN, m.lang.c_str(), m.versification.c_str());
  sword::VerseKey key, previous;
  key.setVersificationSystem(m.versification.c_str());
  previous.setVersificationSystem(m.versification.c_str());
  for (const FixtureVerse& v : m.verses) {
    key.setBookName(v.book.c_str());
    key.setChapter(v.chapter);
    key.setVerse(v.verse);
    module.setKey(key);
    if (v.text.empty()) {
      module.linkEntry(&previous);
    } else {
      module.setEntry(v.text.c_str());
    }
    previous = key;
  }
}

// Zips `root`'s contents into `zip` with the zip command.
inline bool ZipFolder(const fs::path& root, const fs::path& zip) {
  fs::create_directories(zip.parent_path());
  return RunProgram({"zip", "-qr", fs::absolute(zip).string(), "mods.d", "modules"}, root).exitCode == 0;
}

}  // namespace lectio::pack::testing
