#pragma once
// The real English store, loaded once per benchmark process from the built archives.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"

namespace lectio::storebench {

inline std::filesystem::path ArchiveDir() {
  return std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";
}

// Null (and the benchmark marked skipped) when the archives have not been built.
inline const DBBible::Info* EnglishStore(benchmark::State& state, int language = 10) {
  static std::unique_ptr<DBBible::Info> info = [&] {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    auto i = std::make_unique<DBBible::Info>();
    std::string error;
    if (!LoadStore(ArchiveDir(), language, *i, &error)) i.reset();
    return i;
  }();
  if (!info) state.SkipWithError("the English archives are not built");
  return info.get();
}

}  // namespace lectio::storebench
