#pragma once
// Runs the reader binary headless with an input script in a scratch folder of its own and reads
// back the summary line it prints at exit.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "platform/prefs/preference_store.hpp"
#include "support/child_process.hpp"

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

// Words of a line as a shell would split it: at blanks, with '…' and "…" kept together.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// `args` are more options of the reader and `env` more NAME=value settings, written as on a
// command line ("--lang 10", "LECTIO_ASSETS='/tmp/a b'").
inline ReaderRun RunReader(const fs::path& dir, const std::string& script, const std::string& args = {},
                           const std::string& env = {}) {
  const fs::path file = dir / "script.txt";
  std::ofstream(file) << script;
  testing::ChildOptions options;
  options.env = Words(env);
  options.env.push_back("LECTIO_PREFS=" + (dir / "prefs.sqlite").string());
  options.out = dir / "out.txt";
  options.err = dir / "err.txt";
  std::vector<std::string> argv{"--headless", "--frames", "3000", "--script", file.string()};
  for (std::string& a : Words(args)) argv.push_back(std::move(a));
  ReaderRun run;
  {
    testing::ChildProcess reader(kReader, argv, options);
    run.exitCode = testing::ChildProcess::ExitCode(reader.Wait(600));
  }
  std::ifstream in(options.out);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  run.summary = nlohmann::json::parse(last, nullptr, false);
  run.err = testing::ReadFileText(options.err);
  return run;
}

// lectio-cli with `args` on the preference file of `dir`, to its end.
inline const fs::path kCli = fs::path(LECTIO_TEST_BINARY_DIR) / "tools" / "lectio-cli" / "lectio-cli";
inline testing::ChildResult RunCli(const fs::path& dir, const std::vector<std::string>& args,
                                   const std::string& env = {}) {
  testing::ChildOptions options;
  options.env = Words(env);
  options.env.push_back("LECTIO_PREFS=" + (dir / "prefs.sqlite").string());
  return testing::ChildProcess::Run(kCli, args, dir, options);
}

// One preference as the last run left it on disk.
inline int StoredInt(const fs::path& dir, const char* key, int fallback) {
  auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
  return store->GetInt(key, fallback);
}

// A screen dump (the script's `dump FILE`); null when it cannot be read.
inline nlohmann::json ReadDump(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The first dumped label whose object path holds `pathPart` and whose text holds `textPart`;
// null when there is none.
inline nlohmann::json DumpedLabel(const nlohmann::json& dump, const std::string& pathPart,
                                  const std::string& textPart = {}) {
  if (!dump.is_object()) return nullptr;
  for (const auto& label : dump["labels"]) {
    const std::string path = label["path"], text = label["text"];
    if (path.find(pathPart) != std::string::npos && text.find(textPart) != std::string::npos) return label;
  }
  return nullptr;
}

// A script line tapping the centre of the first dumped label whose path ends with `suffix`
// (and holds `pathPart`, when given); a failure and an empty line when there is none.
inline std::string TapOnLabel(const nlohmann::json& dump, const std::string& suffix, const std::string& pathPart = {}) {
  if (dump.is_object()) {
    for (const auto& label : dump["labels"]) {
      const std::string path = label["path"];
      if (!path.ends_with(suffix) || path.find(pathPart) == std::string::npos) continue;
      return "tap " + std::to_string(label["centre"][0].get<int>()) + " " +
             std::to_string(label["centre"][1].get<int>()) + "\n";
    }
  }
  ADD_FAILURE() << "no label " << pathPart << " .. " << suffix << " on the screen";
  return {};
}

// A point on the first line of a dumped label's text, for a label that centres its text
// vertically (a pager row): just right of the left edge, and above the middle, which lies
// between two lines of a text of two.
inline nlohmann::json FirstLine(const nlohmann::json& label) {
  return {label["rect"][0].get<int>() + 40, label["centre"][1].get<int>() - label["printed"][1].get<int>() / 2 + 10};
}

// A script line turning the wheel by `notches` over the middle of the reading card: between the
// header's book button and the position line under the card, as the dump shows them.
inline std::string WheelOverCard(const nlohmann::json& dump, int notches) {
  const nlohmann::json book = DumpedLabel(dump, "/btBook/Label"), line = DumpedLabel(dump, "/lbCurPagePerAllPages");
  if (!book.is_object() || !line.is_object()) {
    ADD_FAILURE() << "no reading card on the screen";
    return {};
  }
  const int top = book["rect"][1].get<int>() + book["rect"][3].get<int>(), bottom = line["rect"][1].get<int>();
  return "wheel " + std::to_string(line["centre"][0].get<int>()) + " " + std::to_string((top + bottom) / 2) + " " +
         std::to_string(notches) + "\n";
}

// A script line tapping a point [x, y] (a dumped label's "centre", say).
inline std::string TapLine(const nlohmann::json& at) {
  return "tap " + std::to_string(at[0].get<int>()) + " " + std::to_string(at[1].get<int>()) + "\n";
}

// The pixels (ARGB) of a rectangle of a screenshot, row by row; empty when the file cannot be
// read or the rectangle leaves the picture.
inline std::vector<uint32_t> ShotRegion(const fs::path& png, int x, int y, int w, int h) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return {};
  SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  std::vector<uint32_t> out;
  if (img && x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= img->w && y + h <= img->h) {
    for (int row = y; row < y + h; ++row) {
      const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(img->pixels) + row * img->pitch);
      out.insert(out.end(), line + x, line + x + w);
    }
  }
  SDL_FreeSurface(img);
  return out;
}

// Pixels dark enough to be text ink.
inline long InkPixels(const std::vector<uint32_t>& pixels) {
  long ink = 0;
  for (uint32_t p : pixels)
    if (((p >> 16) & 255) < 100 && ((p >> 8) & 255) < 100 && (p & 255) < 100) ++ink;
  return ink;
}

// Made-up texts (English and Korean, from lectio-sample) for the tests whose point is not the
// real text: written once a test process into a folder of its own; LECTIO_ASSETS points there.
inline const fs::path& SampleAssets() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("lectio-sample-texts-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    testing::ChildProcess::Run(fs::path(LECTIO_TEST_BINARY_DIR) / "tools" / "lectio-sample" / "lectio-sample",
                               {"--out", d.string()}, d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(SampleAssets(), ec);
    });
    return d;
  }();
  return dir;
}
inline std::string SampleEnv() { return "LECTIO_ASSETS='" + SampleAssets().string() + "'"; }

// A caption of the reader's header (btBook, btChapter, btVerse).
inline std::string HeaderCaption(const nlohmann::json& dump, const std::string& button) {
  const nlohmann::json l = DumpedLabel(dump, "/Screen/Header/" + button + "/Label");
  return l.is_object() ? l["text"].get<std::string>() : std::string();
}

// The captioned verse as a key ("b|c|v"); the sample texts name book n "Book n".
inline std::string CaptionedKey(const nlohmann::json& dump) {
  std::smatch m;
  const std::string named =
      HeaderCaption(dump, "btBook") + " " + HeaderCaption(dump, "btChapter") + " " + HeaderCaption(dump, "btVerse");
  if (!std::regex_match(named, m, std::regex(R"(Book (\d+) Chapter (\d+) Verse (\d+))"))) return "(" + named + ")";
  return std::string(m[1]) + "|" + std::string(m[2]) + "|" + std::string(m[3]);
}

// Whether the view on show shows verse `key`: the pager's row in the window's middle holds it, or
// the chapter text has it begin inside its clip.
inline bool ShowsVerse(const nlohmann::json& dump, const std::string& key) {
  if (!dump.is_object()) return false;
  const int height = dump["window"][1];
  for (const auto& l : dump["labels"]) {
    const std::string path = l["path"], text = l["text"];
    if (path.find("/VerseMode/") != std::string::npos && path.ends_with("lbText")) {
      const int y = l["centre"][1];
      if (y > 0 && y < height && text.find("[url=" + key + "]") != std::string::npos) return true;
    } else if (path.ends_with("chapterContentLabel") && l.contains("links") && l.contains("clip")) {
      const int top = l["clip"][1], bottom = top + l["clip"][3].get<int>();
      for (const auto& link : l["links"])
        if (link[0] == key && link[2] >= top && link[2] < bottom) return true;
    }
  }
  return false;
}

inline bool TextsImported(const char* set) {
  return fs::exists(fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux" / set);
}

}  // namespace lectio::e2e
