// The data loader and the manager in a running engine, over made-up archives.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "diagnostics/orv_debug.hpp"
#include "platform/archives/asset_bundle_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "shell/user.hpp"
#include "store/db_bible_manager.hpp"
#include "store/load_assets.hpp"
#include "store/reader_settings.hpp"
#include "store/text_catalogue.hpp"
#include "store/text_prefetch.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using namespace storetest;
using engine::Engine;
using engine::LogCapture;
using prefs::PlayerPrefs;

class FakeReader : public engine::Component, public IReaderScreen {
 public:
  void Start_Bible() override { ++started; }
  int started = 0;
};

struct Scene {
  DBBibleManager* manager;
  engine::GameObject* loading;
  FakeReader* h;
  FakeReader* v;
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }
  void TearDown() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }

  // Device language `device` followed automatically, or a manual choice when `manual` is set.
  static void UseLanguage(int device, std::optional<int> manual = std::nullopt) {
    PlayerPrefs::SetInt("Language", device);
    PlayerPrefs::SetInt("Lang_Auto", manual ? 0 : 1);
    if (manual) PlayerPrefs::SetInt("Lang", *manual);
  }

  Scene Build(Engine& e) {
    Scene s;
    s.loading = e.CreateObject("LoadingScreen");
    s.manager = e.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();
    s.h = e.CreateObject("MainUI_H")->AddComponent<FakeReader>();
    s.v = e.CreateObject("MainUI_V")->AddComponent<FakeReader>();
    s.manager->LoadingScreen = s.loading;
    s.manager->MainUI_H = s.h;
    s.manager->MainUI_V = s.v;
    e.CreateObject("LoadAssets")->AddComponent<LoadAssets>();
    return s;
  }

  // Steps frames until the manager is loaded or gave up, at most a few seconds.
  static void Run(Engine& e, const Scene& s) {
    for (int i = 0; i < 3000 && !s.manager->isLoad && !s.manager->notInstalled(); ++i) {
      e.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The asset names the loader asked for, in order.
  static std::vector<std::string> Requested(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
      if (line.text.rfind("Start to load ", 0) != 0) continue;
      std::string rest = line.text.substr(14);
      out.push_back(rest.substr(0, rest.find(" at frame ")));
    }
    return out;
  }

  ScratchDir dir;
};

TEST_F(LoaderTest, EachLanguageLoadsItsRowOfSets) {
  WriteAllLanguages(dir.path());
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  struct Case {
    int device;
    std::optional<int> manual;
    std::string menus, lang;
  } cases[] = {
      {28, {}, "English", "Portuguese"},  // Portuguese device, automatic
      {23, {}, "Korean", "Korean"},      {10, 22, "English", "Japanese"},  {10, 15, "English", "German"},
      {10, 14, "English", "French"},     {10, 30, "English", "Russian"},   {10, 34, "English", "Spanish"},
      {10, 6, "English", "Chinese_S"},  // manual Chinese is Chinese Simplified
      {40, {}, "English", "Chinese_S"},  {10, 41, "English", "Chinese_T"}, {10, 21, "English", "Italian"},
      {10, 1, "English", "English"},  // Arabic has no texts of its own
      {10, 99, "English", "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang + " from " + std::to_string(c.device));
    UseLanguage(c.device, c.manual);
    Engine e;
    LogCapture log;
    Scene s = Build(e);
    Run(e, s);
    ASSERT_TRUE(s.manager->isLoad);
    EXPECT_EQ(Requested(log), (std::vector<std::string>{"Data_Bible_Menus_" + c.menus, "Data_Bible_" + c.lang,
                                                        "Data_Bible_BookName_" + c.lang}));
    EXPECT_EQ(std::string(s.manager->info.dataList().bibleList.at(0).text), c.lang + " 1:1:1");
    EXPECT_EQ(s.manager->info.GetCount_ByBible(), 3);
    EXPECT_EQ(s.manager->info.GetCount_ByMenu(), 4);
    EXPECT_EQ(s.manager->info.GetBookName(1), c.lang + " Book2");
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(s.h->started, 1);
    EXPECT_EQ(s.v->started, 1);
    // Every archive was released after its set had been handed over.
    for (const auto& name : Requested(log))
      EXPECT_EQ(archives::AssetBundleManager::Instance().GetLoadedAssetBundle(BaseLoader::ArchiveNameOf(name)),
                nullptr);
  }
}

// A language whose texts are not installed (not in the catalogue) or whose archive is gone reads
// the English sets, says so once, and keeps the stored choice.
TEST_F(LoaderTest, LanguageWithoutTextsShowsEnglishWithANotice) {
  WriteAllLanguages(dir.path(), {"Data_Bible_BookName_German"}, {"Data_Bible_Italian", "Data_Bible_BookName_Italian"});
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  struct Case {
    int lang;
    std::string missing;
    std::vector<std::string> requested;
    size_t errors;  // a listed archive that is gone is also reported by the archive manager
    std::string notice;
  } cases[] = {
      {21,
       "Data_Bible_Italian",
       {"Data_Bible_Menus_English", "Data_Bible_English", "Data_Bible_BookName_English"},
       1,
       "Italiano: i testi biblici non sono installati; sono mostrati i testi in inglese."},
      {15,
       "Data_Bible_BookName_German",
       {"Data_Bible_Menus_English", "Data_Bible_German", "Data_Bible_BookName_German", "Data_Bible_English",
        "Data_Bible_BookName_English"},
       2,
       "Deutsch: Die Bibeltexte sind nicht installiert; die englischen Texte werden angezeigt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    UseLanguage(10, c.lang);
    Engine e;
    Scene s = Build(e);
    std::vector<std::string> told;
    s.manager->onEnglishInstead = [&](const std::string& m) { told.push_back(m); };
    LogCapture log;
    Run(e, s);
    ASSERT_TRUE(s.manager->isLoad);
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(s.h->started, 1);
    EXPECT_EQ(s.manager->SetsInForce().language, "English");
    EXPECT_EQ(s.manager->replacedSet(), c.missing);
    EXPECT_EQ(s.manager->info.GetBookName(1), "English Book2");
    EXPECT_EQ(Requested(log), c.requested);
    size_t errors = 0;
    for (const auto& line : log.lines()) errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data set " + c.missing + " is missing"));
    EXPECT_EQ(told, std::vector<std::string>{c.notice});
    EXPECT_EQ(PlayerPrefs::GetInt("Lang", 0), c.lang);
    EXPECT_EQ(PlayerPrefs::GetInt("Lang_Auto", 1), 0);
  }
}

// Without the English sets nothing can be shown: the loading screen stays up and says why.
TEST_F(LoaderTest, MissingEnglishSetKeepsTheLoadingScreenAndSaysWhy) {
  WriteAllLanguages(dir.path(), {"Data_Bible_English"}, {"Data_Bible_Italian"});
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  for (int lang : {10, 21}) {
    SCOPED_TRACE(lang);
    UseLanguage(10, lang);
    Engine e;
    Scene s = Build(e);
    std::vector<std::string> told;
    s.manager->onNotInstalled = [&](const std::string& m) { told.push_back(m); };
    LogCapture log;
    Run(e, s);
    EXPECT_FALSE(s.manager->isLoad);
    EXPECT_TRUE(s.loading->activeSelf());
    EXPECT_EQ(s.h->started, 0);
    EXPECT_EQ(s.manager->missingDataSet(), "Data_Bible_English");
    ASSERT_EQ(told.size(), 1u);
    // Said in the language chosen, though its texts are missing.
    EXPECT_EQ(told[0], lang == 21 ? "I testi biblici di questa lingua non sono installati."
                                  : "The Bible texts of this language are not installed.");
    EXPECT_EQ(s.manager->notInstalledMessage(), told[0]);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Data_Bible_English"));
    // The menus were appended before the set-up stopped at the missing verses.
    EXPECT_EQ(s.manager->info.GetCount_ByMenu(), 4);
    EXPECT_EQ(s.manager->info.GetCount_ByBible(), 0);
  }
}

// English verses that are there but cannot be read (cut short, or bytes that are no archive):
// the loading screen names the damage and what mends it, not a language that is not installed.
TEST_F(LoaderTest, DamagedEnglishSetIsNamedWithWhatToDo) {
  for (bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut short" : "no archive");
    WriteAllLanguages(dir.path());
    const std::filesystem::path verses =
        dir.path() / "AssetBundles" / "Linux" / BaseLoader::ArchiveNameOf("Data_Bible_English");
    if (cut) std::filesystem::resize_file(verses, std::filesystem::file_size(verses) / 2);
    else std::ofstream(verses, std::ios::binary | std::ios::trunc) << std::string(4000, 'q');
    ScopedEnv env("LECTIO_ASSETS", dir.path().string());
    UseLanguage(10, 10);
    Engine e;
    Scene s = Build(e);
    std::vector<std::string> told;
    s.manager->onNotInstalled = [&](const std::string& m) { told.push_back(m); };
    Run(e, s);
    EXPECT_FALSE(s.manager->isLoad);
    EXPECT_TRUE(s.loading->activeSelf());
    EXPECT_EQ(s.manager->missingDataSet(), "Data_Bible_English");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("The Bible texts of this language are damaged (", 0), 0u) << told[0];
    EXPECT_NE(told[0].find(verses.filename().string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Install Lectio again, or import the texts again with lectio-pack."), std::string::npos)
        << told[0];
    EXPECT_EQ(s.manager->damage().empty(), false);
  }
}

// German verses that cannot be read: the reader shows English, and the notice names the damage
// and what mends it, in German.
TEST_F(LoaderTest, DamagedSetOfALanguageShowsEnglishAndNamesTheDamage) {
  WriteAllLanguages(dir.path());
  const std::filesystem::path verses =
      dir.path() / "AssetBundles" / "Linux" / BaseLoader::ArchiveNameOf("Data_Bible_German");
  std::filesystem::resize_file(verses, std::filesystem::file_size(verses) / 2);
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  UseLanguage(10, 15);
  Engine e;
  Scene s = Build(e);
  std::vector<std::string> told;
  s.manager->onEnglishInstead = [&](const std::string& m) { told.push_back(m); };
  Run(e, s);
  ASSERT_TRUE(s.manager->isLoad);
  EXPECT_EQ(s.manager->SetsInForce().language, "English");
  EXPECT_EQ(s.manager->replacedSet(), "Data_Bible_German");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Deutsch: Die Bibeltexte sind beschädigt (", 0), 0u) << told[0];
  EXPECT_NE(told[0].find(verses.filename().string()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("lectio-pack erneut."), std::string::npos) << told[0];
}

// A second text loads its verses and book names after the first text's three sets, only when
// one is chosen; one that reads the first text's sets, or is not installed, leaves one text.
TEST_F(LoaderTest, SecondTextLoadsAfterTheFirstOnlyWhenChosen) {
  WriteAllLanguages(dir.path(), {}, {"Data_Bible_Italian", "Data_Bible_BookName_Italian"});
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  const std::vector<std::string> english{"Data_Bible_Menus_English", "Data_Bible_English",
                                         "Data_Bible_BookName_English"};
  struct Case {
    int first;
    std::optional<int> second;
    std::vector<std::string> alsoRequested;
    std::string secondText;  // first verse of the second store; empty: one text
  } cases[] = {
      {10, std::nullopt, {}, ""},
      {10, 23, {"Data_Bible_Korean", "Data_Bible_BookName_Korean"}, "Korean 1:1:1"},
      {10, 30, {"Data_Bible_Russian", "Data_Bible_BookName_Russian"}, "Russian 1:1:1"},
      {10, 1, {}, ""},  // Arabic reads the English sets: the first text itself
      {10, 10, {}, ""},
      {10, 21, {}, ""},  // not installed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second.value_or(-1));
    UseLanguage(10, c.first);
    ReaderSettings::SetSecondLanguage(c.second);
    Engine e;
    LogCapture log;
    Scene s = Build(e);
    Run(e, s);
    ASSERT_TRUE(s.manager->isLoad);
    std::vector<std::string> expected = english;
    expected.insert(expected.end(), c.alsoRequested.begin(), c.alsoRequested.end());
    EXPECT_EQ(Requested(log), expected);
    EXPECT_EQ(s.manager->hasSecond(), !c.secondText.empty());
    EXPECT_EQ(std::string(s.manager->info.dataList().bibleList.at(0).text), "English 1:1:1");
    if (!c.secondText.empty()) {
      EXPECT_EQ(std::string(s.manager->secondInfo.dataList().bibleList.at(0).text), c.secondText);
      EXPECT_EQ(s.manager->secondInfo.GetCount_ByBible(), 3);
      EXPECT_EQ(s.manager->secondInfo.GetCount_ByMenu(), 0);
    }
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "no second text is shown"), c.second == 21);
    EXPECT_EQ(s.h->started, 1);
  }
  // Korean first with English second reads the Korean menus and the English verses.
  UseLanguage(10, 23);
  ReaderSettings::SetSecondLanguage(10);
  Engine e;
  LogCapture log;
  Scene s = Build(e);
  Run(e, s);
  ASSERT_TRUE(s.manager->hasSecond());
  EXPECT_EQ(Requested(log),
            (std::vector<std::string>{"Data_Bible_Menus_Korean", "Data_Bible_Korean", "Data_Bible_BookName_Korean",
                                      "Data_Bible_English", "Data_Bible_BookName_English"}));
  EXPECT_EQ(s.manager->secondInfo.GetBookName(0), "English Book1");
  EXPECT_EQ(s.manager->info.GetBookName(0), "Korean Book1");
}

// Beside the made-up texts of every language, a second English text in numbered sets and the
// catalogue of texts that lists it.
void AddFurtherEnglish(const std::filesystem::path& root) {
  const auto dir = root / "AssetBundles" / "Linux";
  std::string error;
  auto write = [&](const std::string& asset, const archives::RecordTable& table) {
    archives::ArchiveWriter w;
    w.Add(asset, table);
    if (!w.WriteFile(dir / BaseLoader::ArchiveNameOf(asset), &error, 1)) throw std::runtime_error(error);
  };
  write("Data_Bible_English_2", VerseTable("English", {{1, 1, 1, "Further 1:1:1"}, {1, 1, 2, "Further 1:1:2"}}));
  write("Data_Bible_BookName_English_2", BookNameTable("English", {{1, "Further Book1"}}));
  write(std::string(kTextCatalogueSet),
        TextCatalogueTable({{"English", 1, "LxKjv", "Made-up King James", "KJV", "KJV"},
                            {"English", 2, "LxAsv", "Made-up Standard", "ASV", "KJV"},
                            {"Russian", 1, "LxRus", "Made-up Synodal", "RST", "Synodal"}}));
  const auto catalogue = archives::Archive::FromFile(dir / "Linux.lar", &error);
  const auto* listed = catalogue->Find(archives::kCatalogueAsset);
  std::string names(listed->begin(), listed->end());
  names += "data_bible_english_2.lar\ndata_bible_bookname_english_2.lar\ndata_bible_texts.lar\n";
  archives::ArchiveWriter cat;
  cat.Add(std::string(archives::kCatalogueAsset), std::string_view(names));
  if (!cat.WriteFile(dir / "Linux.lar", &error, 1)) throw std::runtime_error(error);
}

// A text is chosen from the catalogue by module: a second text of the first text's own language
// loads into its own slots, a first text chosen within the language takes the language's menus
// and its own verses, and the entries' abbreviations are known for what is copied.
TEST_F(LoaderTest, TextsOfTheCatalogueAreChosenByModuleFirstWithinTheLanguageSecondFromAll) {
  WriteAllLanguages(dir.path());
  AddFurtherEnglish(dir.path());
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  struct Case {
    std::string firstText, secondText;
    std::optional<int> secondLang;
    std::vector<std::string> requested;
    std::string firstVerse, secondVerse;  // empty: one text
    std::string firstAbbreviation, secondAbbreviation;
  } cases[] = {
      {"",
       "LxAsv",
       {},
       {"Data_Bible_Menus_English", "Data_Bible_English", "Data_Bible_BookName_English", "Data_Bible_English_2",
        "Data_Bible_BookName_English_2"},
       "English 1:1:1",
       "Further 1:1:1",
       "KJV",
       "ASV"},
      {"LxAsv",
       "LxKjv",
       {},
       {"Data_Bible_Menus_English", "Data_Bible_English_2", "Data_Bible_BookName_English_2", "Data_Bible_English",
        "Data_Bible_BookName_English"},
       "Further 1:1:1",
       "English 1:1:1",
       "ASV",
       "KJV"},
      // What "SecondLang" stores still chooses the language's first text.
      {"",
       "",
       30,
       {"Data_Bible_Menus_English", "Data_Bible_English", "Data_Bible_BookName_English", "Data_Bible_Russian",
        "Data_Bible_BookName_Russian"},
       "English 1:1:1",
       "Russian 1:1:1",
       "KJV",
       "RST"},
      // The first text is never its own second; a module of another language is no first text.
      {"LxRus",
       "LxKjv",
       {},
       {"Data_Bible_Menus_English", "Data_Bible_English", "Data_Bible_BookName_English"},
       "English 1:1:1",
       "",
       "KJV",
       ""},
  };
  // Each the same whether the texts were read at the program's start or not; read at start,
  // both texts come from there and nothing else was read.
  for (const bool atStart : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.firstText + "/" + c.secondText + (atStart ? " read at start" : ""));
      UseLanguage(10, 10);
      PlayerPrefs::SetString(ReaderSettings::kFirstTextKey, c.firstText);
      PlayerPrefs::SetString(ReaderSettings::kSecondTextKey, c.secondText);
      PlayerPrefs::SetInt(ReaderSettings::kSecondLanguageKey, c.secondLang.value_or(-1));
      if (atStart) TextPrefetch::StartForLanguageInForce();
      Engine e;
      LogCapture log;
      Scene s = Build(e);
      Run(e, s);
      if (atStart) {
        size_t taken = 0;
        for (const auto& line : log.lines()) taken += line.text.rfind("Texts read at start", 0) == 0;
        EXPECT_EQ(taken, c.secondVerse.empty() ? 1u : 2u);
        TextPrefetch::Forget();
      }
      ASSERT_TRUE(s.manager->isLoad);
      EXPECT_EQ(Requested(log), c.requested);
      EXPECT_EQ(std::string(s.manager->info.dataList().bibleList.at(0).text), c.firstVerse);
      ASSERT_EQ(s.manager->hasSecond(), !c.secondVerse.empty());
      ASSERT_TRUE(s.manager->firstText());
      EXPECT_EQ(s.manager->firstText()->abbreviation, c.firstAbbreviation);
      if (!c.secondVerse.empty()) {
        EXPECT_EQ(std::string(s.manager->secondInfo.dataList().bibleList.at(0).text), c.secondVerse);
        ASSERT_TRUE(s.manager->secondText());
        EXPECT_EQ(s.manager->secondText()->abbreviation, c.secondAbbreviation);
      }
    }
}

// Sets read at start are taken only when they are the language's and come from the folder the
// loader reads; any other read is left alone and the archives are asked.
TEST_F(LoaderTest, SetsReadAtStartAreTakenOnlyForTheSameSetsAndFolder) {
  WriteAllLanguages(dir.path());
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  const std::string archives = ArchiveFolder(language::English);
  struct Case {
    const char* what;
    LanguageCode code;
    std::string folder;
    bool taken;
  } cases[] = {
      {"the same sets and folder", language::English, archives, true},
      {"another language", language::German, ArchiveFolder(language::German), false},
      {"another folder", language::English, (dir.path() / "elsewhere").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLanguage(10, 10);
    TextPrefetch::Start(c.code, c.folder);
    Engine e;
    LogCapture log;
    Scene s = Build(e);
    Run(e, s);
    ASSERT_TRUE(s.manager->isLoad);
    EXPECT_EQ(std::string(s.manager->info.dataList().bibleList.at(0).text), "English 1:1:1");
    EXPECT_EQ(log.Contains("Texts read at start"), c.taken);
    // The loader's own lines stay, whichever way the sets came.
    EXPECT_EQ(Requested(log), (std::vector<std::string>{"Data_Bible_Menus_English", "Data_Bible_English",
                                                        "Data_Bible_BookName_English"}));
    TextPrefetch::Forget();
  }
}

// A read at start that failed (a damaged archive) leaves the loading to the archives, which say
// what is wrong; the sets that can be read still arrive.
TEST_F(LoaderTest, FailedReadAtStartFallsBackToTheArchives) {
  WriteAllLanguages(dir.path());
  ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  const std::string archives = ArchiveFolder(language::English);
  std::filesystem::resize_file(std::filesystem::path(archives) / "data_bible_bookname_english.lar", 10);
  UseLanguage(10, 10);
  TextPrefetch::Start(language::English, archives);
  Engine e;
  LogCapture log;
  Scene s = Build(e);
  Run(e, s);
  EXPECT_FALSE(s.manager->isLoad);
  EXPECT_TRUE(s.manager->notInstalled());
  EXPECT_TRUE(log.Contains("Texts not read at start"));
  EXPECT_TRUE(s.manager->HasSlot("Data_Bible_English"));
}

TEST_F(LoaderTest, SetDataKeepsOnlyTheRowsSetsOfTheirClass) {
  UseLanguage(23);
  Engine e;
  auto* m = e.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();
  auto german = Decode<Data_Bible_German>(VerseTable("German", {{1, 1, 1, "g"}}));
  m->SetData("Data_Bible_German", german);  // another language's set: ignored
  EXPECT_EQ(m->data_Bible_German, nullptr);
  auto korean = Decode<Data_Bible_Korean>(VerseTable("Korean", {{1, 1, 1, "k"}}));
  m->SetData("Data_Bible_Korean", korean);
  EXPECT_EQ(m->data_Bible_Korean, korean);
  // An object of another class under a right name empties the slot.
  m->SetData("Data_Bible_Korean", Decode<Data_Bible_Menus_Korean>(MenuTable("Korean", {{1, "x"}})));
  EXPECT_EQ(m->data_Bible_Korean, nullptr);
}

TEST_F(LoaderTest, InstanceIsLookedUpAndRemembered) {
  OrvDebug::SetDebugBuildForTesting(true);
  {
    Engine e;
    LogCapture log;
    EXPECT_EQ(DBBibleManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Fail to get DB Bible Manager Instance"));
    auto* m = e.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();
    EXPECT_EQ(DBBibleManager::Instance(), m);
  }
  {
    Engine e;  // a new scene: the old manager is gone
    auto* m = e.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();
    EXPECT_EQ(DBBibleManager::Instance(), m);
  }
  OrvDebug::SetDebugBuildForTesting(false);
}

TEST(BaseLoaderTest, PlatformFoldersAndArchiveNames) {
  using engine::RuntimePlatform;
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::Android), "Android");
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::IPhonePlayer), "iOS");
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::WindowsPlayer), "Windows");
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::OSXPlayer), "OSX");
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::LinuxPlayer), "Linux");
  EXPECT_EQ(BaseLoader::GetPlatformFolderForAssetBundles(RuntimePlatform::WindowsEditor), std::nullopt);
  EXPECT_EQ(BaseLoader::ArchiveNameOf("Data_Bible_BookName_Chinese_S"), "data_bible_bookname_chinese_s.lar");
}

}  // namespace
}  // namespace lectio
