// Two texts side by side end to end: the second text is chosen in the settings, survives a
// restart, shows under each pager verse and beside each chapter verse, aligned by verse key;
// marks show on both; "none" gives the single view back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

constexpr const char* kLoad = "wait 200\n";
constexpr const char* kPortrait = "resize 720 1280\nwait 20\n";
constexpr const char* kLandscape = "resize 1280 720\nwait 20\n";
const fs::path kSample = fs::path(LECTIO_TEST_BINARY_DIR) / "tools" / "lectio-sample" / "lectio-sample";

std::string Dump(const fs::path& file) { return "wait 5\ndump " + file.string() + "\n"; }
std::string Shot(const fs::path& file) { return "wait 5\nshot " + file.string() + "\n"; }

json Label(const json& dump, const std::string& path, const std::string& text = {}) {
  return DumpedLabel(dump, path, text);
}
int Top(const json& label) { return label["rect"][1].get<int>(); }

// Every dumped label whose path holds `part`, in dump order.
std::vector<json> Labels(const json& dump, const std::string& part) {
  std::vector<json> out;
  if (!dump.is_object()) return out;
  for (const auto& l : dump["labels"])
    if (l["path"].get<std::string>().find(part) != std::string::npos) out.push_back(l);
  return out;
}

// The first and second column labels of the chapter view's row for `key`.
std::pair<json, json> ChapterRow(const json& dump, const std::string& key) {
  const std::string link = "[url=" + key + "]";
  const std::vector<json> first = Labels(dump, "/Verse/lbFirst"), second = Labels(dump, "/Verse/lbSecond");
  for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
    const std::string a = first[i]["text"], b = second[i]["text"];
    if (a.find(link) != std::string::npos || b.find(link) != std::string::npos) return {first[i], second[i]};
  }
  return {nullptr, nullptr};
}

class ParallelE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(fs::exists(kSample), kSample.string());
    testing::ChildOptions options;
    const auto made = testing::ChildProcess::Run(kSample, {"--out", assets_.path().string()}, assets_.path(), options);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    env_ = "LECTIO_ASSETS='" + assets_.path().string() + "'";
  }
  ReaderRun Run(const lectio::testing::ScratchFolder& dir, const std::string& script, const std::string& args = "") {
    ReaderRun run = RunReader(dir.path(), script, args, env_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  // Stores the choices straight into the preference file of `dir`: first text and second text.
  static void Choose(const lectio::testing::ScratchFolder& dir, int first, int second, int menuType = 0) {
    auto store = prefs::PreferenceStore::Open(dir.path() / "prefs.sqlite");
    store->SetInt("Lang_Auto", 0);
    store->SetInt("Lang", first);
    store->SetInt("SecondLang", second);
    store->SetInt("MenuType", menuType);
    store->Save();
  }

  lectio::testing::ScratchFolder assets_, dir_, probe_;
  std::string env_;
};

// Chosen through the settings screen; after a restart the pager row of 1:1:1 still holds both.
TEST_F(ParallelE2E, SecondTextChosenInTheSettingsShowsUnderEachVerseAndSurvivesARestart) {
  Run(probe_, std::string(kLoad) + kPortrait + Dump(probe_ / "reader.json"), "--lang 10");
  const json settings = Label(ReadDump(probe_ / "reader.json"), "btSetting/Label");
  ASSERT_TRUE(settings.is_object());
  Run(probe_, std::string(kLoad) + kPortrait + TapLine(settings["centre"]) + Dump(probe_ / "settings.json"));
  const json open = Label(ReadDump(probe_ / "settings.json"), "/SecondText/Row/btSelect/Label");
  ASSERT_TRUE(open.is_object());
  EXPECT_EQ(Label(ReadDump(probe_ / "settings.json"), "/SecondText/Row/Names/lbName")["text"],
            "[FF6333]S[-]econd text: none");
  Run(probe_, std::string(kLoad) + kPortrait + TapLine(settings["centre"]) + TapLine(open["centre"]) +
                  Dump(probe_ / "sheet.json"));
  const json korean = Label(ReadDump(probe_ / "sheet.json"), "Second_23/Label");
  ASSERT_TRUE(korean.is_object());
  EXPECT_TRUE(Label(ReadDump(probe_ / "sheet.json"), "Second_10/Label").is_null());  // the first text itself

  Run(dir_,
      std::string(kLoad) + kPortrait + TapLine(settings["centre"]) + TapLine(open["centre"]) +
          TapLine(korean["centre"]) + kLoad + Dump(dir_ / "chosen.json"),
      "--lang 10");
  EXPECT_EQ(StoredInt(dir_.path(), "SecondLang", -99), 23);
  EXPECT_EQ(StoredInt(dir_.path(), "Lang", -99), 10);
  Run(dir_, std::string(kLoad) + kPortrait + Dump(dir_ / "restart.json"));
  for (const char* file : {"chosen.json", "restart.json"}) {
    SCOPED_TRACE(file);
    const json dump = ReadDump(dir_ / file);
    const json first = Label(dump, "/VerseMode/", "[url=1|1|1]");
    const json second = Label(dump, "/lbSecond", "[url=1|1|1]");
    ASSERT_TRUE(first.is_object() && second.is_object());
    EXPECT_NE(first["text"].get<std::string>().find("sample verse"), std::string::npos) << first["text"];
    EXPECT_NE(second["text"].get<std::string>().find("예시 구절"), std::string::npos) << second["text"];
    // Under the first, smaller; the interface stays English.
    EXPECT_GE(Top(second), Top(first) + first["rect"][3].get<int>());
    EXPECT_LT(second["font"].get<int>(), first["font"].get<int>());
    EXPECT_EQ(Label(dump, "btSetting/Label")["text"], settings["text"]);
    EXPECT_TRUE(dump["layout"].empty()) << dump["layout"];
  }
}

// A verse the second text lacks leaves its partner empty in the pager; the next verse has its own.
// Han differs between regions (者 神 道 食 …): each text is drawn in its own region's face, the
// captions in the interface language's, whichever text stands beside it.
TEST_F(ParallelE2E, EachChineseAndJapaneseTextIsDrawnInItsRegionsFace) {
  const struct {
    int first, second;
    const char *firstFamily, *firstLang, *secondFamily, *secondLang;
  } cases[] = {
      {22, 41, "Noto Sans CJK JP", "ja", "Noto Sans CJK TC", "zh-tw"},
      {40, 22, "Noto Sans CJK SC", "zh-cn", "Noto Sans CJK JP", "ja"},
      {41, 40, "Noto Sans CJK TC", "zh-tw", "Noto Sans CJK SC", "zh-cn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " beside " + std::to_string(c.second));
    lectio::testing::ScratchFolder dir;
    Choose(dir, c.first, c.second);
    Run(dir, std::string(kLoad) + kPortrait + Dump(dir.path() / "reader.json"));
    const json dump = ReadDump(dir.path() / "reader.json");
    const json verse = Label(dump, "/lbText", "[url=1|1|1]"), partner = Label(dump, "/lbSecond", "[url=1|1|1]");
    const json caption = Label(dump, "btChapter/Label");
    for (const auto& [what, label, family, lang] : {std::tuple{"verse", verse, c.firstFamily, c.firstLang},
                                                    std::tuple{"second text", partner, c.secondFamily, c.secondLang},
                                                    std::tuple{"caption", caption, c.firstFamily, c.firstLang}}) {
      ASSERT_TRUE(label.is_object()) << what;
      EXPECT_EQ(label["face"]["family"], family) << what << ": " << label["text"];
      EXPECT_EQ(label["face"]["lang"], lang) << what;
    }
  }
}

TEST_F(ParallelE2E, AVerseOnlyTheFirstTextHasLeavesThePagerPartnerEmpty) {
  Choose(dir_, 10, 15);  // the made-up German lacks 1:1:3
  Run(dir_, std::string(kLoad) + kPortrait + "key Right\nwait 30\nkey Right\nwait 30\n" + Dump(dir_ / "three.json") +
                "key Right\nwait 30\n" + Dump(dir_ / "four.json"));
  // The second text's label in the pager row of `key`'s first text.
  auto partner = [](const json& dump, const std::string& key) {
    const json first = Label(dump, "/lbText", "[url=" + key + "]");
    if (!first.is_object()) return json();
    std::string path = first["path"];
    path.replace(path.rfind("lbText"), 6, "lbSecond");
    for (const json& l : Labels(dump, path))
      if (l["path"] == path) return l;
    return json();
  };
  const json three = ReadDump(dir_ / "three.json"), four = ReadDump(dir_ / "four.json");
  EXPECT_EQ(Label(three, "btVerse/Label")["text"], "Verse 3");
  ASSERT_TRUE(partner(three, "1|1|3").is_object());
  EXPECT_EQ(partner(three, "1|1|3")["text"], "");
  EXPECT_EQ(Label(four, "btVerse/Label")["text"], "Verse 4");
  EXPECT_NE(partner(four, "1|1|4")["text"].get<std::string>().find("[url=1|1|4]Jede"), std::string::npos);
  EXPECT_NE(partner(three, "1|1|2")["text"].get<std::string>().find("[url=1|1|2]Auch kurze"), std::string::npos);
}

// "none" after a second text: the same screen, pixel for pixel and box for box, as a reader
// that never had one.
TEST_F(ParallelE2E, NoneGivesTheSingleViewBackUnchanged) {
  lectio::testing::ScratchFolder never;
  const std::string script = std::string(kLoad) + kPortrait + "key Right\nwait 30\n" + Shot(never / "p.png") +
                             Dump(never / "p.json") + kLandscape + "wait 30\n" + Shot(never / "l.png") +
                             Dump(never / "l.json") + "key M\nwait 30\n" + Shot(never / "c.png") +
                             Dump(never / "c.json") + "key M\nwait 10\n";
  Choose(never, 10, -1);
  Run(never, script);
  Choose(dir_, 10, 23);
  Run(dir_, std::string(kLoad));
  Choose(dir_, 10, -1);
  std::string again = script;
  for (size_t at = 0; (at = again.find(never.path().string(), at)) != std::string::npos;)
    again.replace(at, never.path().string().size(), dir_.path().string());
  Run(dir_, again);
  for (const char* name : {"p", "l", "c"}) {
    SCOPED_TRACE(name);
    const json a = ReadDump(never / (std::string(name) + ".json")), b = ReadDump(dir_ / (std::string(name) + ".json"));
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a["labels"], b["labels"]);
    EXPECT_EQ(a["layout"], b["layout"]);
    EXPECT_TRUE(Labels(a, "/lbSecond").empty());
    const auto pa = ShotRegion(never / (std::string(name) + ".png"), 0, 0, name[0] == 'p' ? 720 : 1280,
                               name[0] == 'p' ? 1280 : 720);
    const auto pb =
        ShotRegion(dir_ / (std::string(name) + ".png"), 0, 0, name[0] == 'p' ? 720 : 1280, name[0] == 'p' ? 1280 : 720);
    ASSERT_FALSE(pa.empty());
    EXPECT_TRUE(pa == pb);
  }
}

// The chapter view in two columns: each verse's number on one line in both, a verse one text
// lacks leaves its partner empty and the next verse stays beside its own; narrow portrait
// windows put the second text under each verse instead.
TEST_F(ParallelE2E, ChapterColumnsAlignByKeyWithEmptyPartners) {
  for (const auto& [second, only, onlyFirst] : {std::tuple{15, "1|1|3", true}, std::tuple{30, "1|1|13", false}}) {
    SCOPED_TRACE(second);
    lectio::testing::ScratchFolder dir;
    Choose(dir, 10, second, 1);
    Run(dir, std::string(kLoad) + kLandscape + "wait 20\n" + Dump(dir / "wide.json") + kPortrait + "wait 20\n" +
                 Dump(dir / "narrow.json"));
    const json wide = ReadDump(dir / "wide.json"), narrow = ReadDump(dir / "narrow.json");
    EXPECT_TRUE(wide["layout"].empty()) << wide["layout"];
    for (const char* key : {"1|1|1", "1|1|2", "1|1|4", "1|1|5"}) {
      SCOPED_TRACE(key);
      const auto [a, b] = ChapterRow(wide, key);
      ASSERT_TRUE(a.is_object() && b.is_object());
      EXPECT_NE(a["text"].get<std::string>().find(std::string("[url=") + key + "]"), std::string::npos);
      EXPECT_NE(b["text"].get<std::string>().find(std::string("[url=") + key + "]"), std::string::npos);
      EXPECT_EQ(Top(a), Top(b));  // the numbers on the same line
      EXPECT_GT(b["rect"][0].get<int>(), a["rect"][0].get<int>() + a["rect"][2].get<int>() - 2);  // beside it
      const auto [c, d] = ChapterRow(narrow, key);
      ASSERT_TRUE(c.is_object() && d.is_object());
      EXPECT_GE(Top(d), Top(c) + c["rect"][3].get<int>());  // under it
      EXPECT_EQ(d["rect"][0], c["rect"][0]);
    }
    const auto [a, b] = ChapterRow(wide, only);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ((onlyFirst ? b : a)["text"], "");
    EXPECT_NE((onlyFirst ? a : b)["text"].get<std::string>().find(std::string("[url=") + only + "]"),
              std::string::npos);
  }
}

// A highlight made on the second column's verse marks the key: both columns show it, and so
// does the reader once Korean is the first text.
TEST_F(ParallelE2E, AHighlightInTheSecondColumnShowsInBothAndAfterTheLanguageChanges) {
  Choose(probe_, 10, 23, 1);
  Run(probe_, std::string(kLoad) + kLandscape + Dump(probe_ / "chapter.json"));
  const json second = ChapterRow(ReadDump(probe_ / "chapter.json"), "1|1|1").second;
  ASSERT_TRUE(second.is_object());
  const json tap{second["rect"][0].get<int>() + 60, second["rect"][1].get<int>() + 20};
  Run(probe_, std::string(kLoad) + kLandscape + TapLine(tap) + Dump(probe_ / "panel.json"));
  const json panel = ReadDump(probe_ / "panel.json");
  EXPECT_EQ(Label(panel, "/lbCurVerse")["text"], "Book 1 1:1");
  const json highlight = Label(panel, "btHighLight/Label");
  ASSERT_TRUE(highlight.is_object());

  Choose(dir_, 10, 23, 1);
  Run(dir_, std::string(kLoad) + kLandscape + TapLine(tap) + "wait 10\n" + TapLine(highlight["centre"]) + "wait 200\n" +
                Dump(dir_ / "marked.json"));
  const auto [a, b] = ChapterRow(ReadDump(dir_ / "marked.json"), "1|1|1");
  ASSERT_TRUE(a.is_object() && b.is_object());
  EXPECT_NE(a["text"].get<std::string>().find("[url=1|1|1][b][FF0000]"), std::string::npos) << a["text"];
  EXPECT_NE(b["text"].get<std::string>().find("[url=1|1|1][b][FF0000]"), std::string::npos) << b["text"];

  Choose(dir_, 23, 10, 1);  // Korean first now, English beside it
  Run(dir_, std::string(kLoad) + kLandscape + Dump(dir_ / "korean.json"));
  const auto [k, e] = ChapterRow(ReadDump(dir_ / "korean.json"), "1|1|1");
  ASSERT_TRUE(k.is_object() && e.is_object());
  EXPECT_NE(k["text"].get<std::string>().find("[url=1|1|1][b][FF0000]"), std::string::npos) << k["text"];
  EXPECT_NE(e["text"].get<std::string>().find("[url=1|1|1][b][FF0000]"), std::string::npos) << e["text"];
  Choose(dir_, 23, -1, 1);  // and alone
  Run(dir_, std::string(kLoad) + kLandscape + Dump(dir_ / "alone.json"));
  EXPECT_TRUE(Label(ReadDump(dir_ / "alone.json"), "chapterContentLabel", "[url=1|1|1][b][FF0000]").is_object());
}

// Psalm 23 in the real English and Korean texts: both columns' verse numbers on the same lines.
TEST_F(ParallelE2E, Psalm23InTheRealTextsHasBothColumnsNumbersOnTheSameLines) {
  LECTIO_REQUIRE(TextsImported("data_bible_english.lar") && TextsImported("data_bible_korean.lar"),
                 "the imported English and Korean texts");
  Choose(dir_, 10, 23, 1);
  {
    auto store = prefs::PreferenceStore::Open(dir_.path() / "prefs.sqlite");
    store->SetInt("BookIndex", 19);
    store->SetInt("ChapterIndex", 23);
    store->SetInt("VerseIndex", 1);
    store->Save();
  }
  RunReader(dir_.path(), std::string(kLoad) + kLandscape + "wait 20\n" + Dump(dir_ / "psalm.json"));
  const json psalm = ReadDump(dir_ / "psalm.json");
  EXPECT_TRUE(psalm["layout"].empty()) << psalm["layout"];
  for (int v = 1; v <= 6; ++v) {
    SCOPED_TRACE(v);
    const auto [a, b] = ChapterRow(psalm, "19|23|" + std::to_string(v));
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_NE(a["text"].get<std::string>().find("[sup][00FF00]" + std::to_string(v) + "[-][/sup]"), std::string::npos);
    EXPECT_NE(b["text"].get<std::string>().find("[sup][00FF00]" + std::to_string(v) + "[-][/sup]"), std::string::npos);
    EXPECT_EQ(Top(a), Top(b));
  }
}

}  // namespace
}  // namespace lectio
