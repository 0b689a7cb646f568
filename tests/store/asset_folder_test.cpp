// Where the reader looks for its texts: the override, the build, the user's folder, the install
// prefix and the system data folders, and the first of them that holds the language (or, for a
// language installed nowhere, English).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/archives/asset_folders.hpp"
#include "store/base_loader.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;
using storetest::ScopedEnv;

// Paths compare by their text, so the ".." is folded away here: a program in /usr/bin gives
// /usr/share/lectio.
const fs::path kInstalled = (archives::ProgramFolder() / ".." / "share" / "lectio").lexically_normal();

// An empty build tree stands for a program that is not run from a build.
archives::DataFolderSearch Search(fs::path buildTree = {}) {
  return {"lectio", "LECTIO_TEST_ASSETS", std::move(buildTree), "/build/assets"};
}

TEST(AssetFolders, CandidatesComeInSearchOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> override, dataHome, dataDirs;
    fs::path buildTree;
    std::vector<fs::path> want;
  };
  // A set override or a matching build tree ends the search with a single folder, and the override
  // wins over the build. An empty override counts as unset. In "/a/:rel:/b:/a" the relative entry
  // is dropped and the second /a is recognised as a repeat despite the first one's trailing slash.
  const Case cases[] = {
      {"the override alone", "/mine", "/home/u/data", "/a:/b", LECTIO_TEST_BINARY_DIR, {"/mine"}},
      {"the defaults",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       {"/home/u/.local/share/lectio", kInstalled, "/usr/local/share/lectio", "/usr/share/lectio"}},
      {"relative entries ignored, repeats once",
       "",
       "data",
       "/a/:rel:/b:/a",
       {},
       {"/home/u/.local/share/lectio", kInstalled, "/a/lectio", "/b/lectio"}},
      {"the build alone when run from it", std::nullopt, "/x", "/a", LECTIO_TEST_BINARY_DIR, {"/build/assets"}},
      {"not from another build", std::nullopt, "/x", "/a", "/elsewhere/build", {"/x/lectio", kInstalled, "/a/lectio"}},
  };
  // Pinned because the user's folder falls back to HOME when XDG_DATA_HOME is unset or relative.
  ScopedEnv home("HOME", "/home/u");
  for (const Case& c : cases) {
    ScopedEnv o("LECTIO_TEST_ASSETS", c.override);
    ScopedEnv h("XDG_DATA_HOME", c.dataHome);
    ScopedEnv d("XDG_DATA_DIRS", c.dataDirs);
    EXPECT_EQ(archives::DataFolderCandidates(Search(c.buildTree)), c.want) << c.name;
  }
}

TEST(AssetFolders, EachLanguageComesFromTheFirstFolderHoldingAllItsArchives) {
  testing::ScratchFolder root;
  // One byte per file is enough, since the search goes by which archives are present and does not
  // open them as archives.
  auto put = [&](const fs::path& folder, std::initializer_list<const char*> files) {
    const fs::path archives = folder / "AssetBundles" / "Linux";
    fs::create_directories(archives);
    for (const char* file : files) std::ofstream(archives / file) << "x";
  };
  const fs::path user = root / "home" / "lectio", system = root / "sys" / "lectio", other = root / "other" / "lectio";
  // The user imported Korean only; the system has English; the last folder lacks a catalogue.
  put(user, {"Linux.lar", "data_bible_menus_korean.lar", "data_bible_korean.lar", "data_bible_bookname_korean.lar"});
  put(system,
      {"Linux.lar", "data_bible_menus_english.lar", "data_bible_english.lar", "data_bible_bookname_english.lar"});
  // Holding some German archives must not be enough to be chosen for German.
  put(other, {"data_bible_menus_english.lar", "data_bible_german.lar", "data_bible_bookname_german.lar"});
  // An override left in the environment would be the only candidate and hide the three folders.
  ScopedEnv o("LECTIO_TEST_ASSETS", std::nullopt);
  ScopedEnv h("XDG_DATA_HOME", (root / "home").string());
  ScopedEnv d("XDG_DATA_DIRS", (root / "sys").string() + ":" + (root / "other").string());
  EXPECT_EQ(FindAssetFolder(Search(), language::Korean), user.string());
  // The user's folder is searched first but has no English, so the choice is made for each
  // language and not once for all.
  EXPECT_EQ(FindAssetFolder(Search(), language::English), system.string());
  EXPECT_EQ(FindAssetFolder(Search(), language::German), system.string())
      << "nowhere complete: read in English, from the folder holding English";
}

}  // namespace
}  // namespace lectio
