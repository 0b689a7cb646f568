#pragma once
// Runs the reader binary headless with an input script in a scratch folder of its own and reads
// back the summary line it prints at exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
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

inline bool TextsImported(const char* set) {
  return fs::exists(fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux" / set);
}

}  // namespace lectio::e2e
