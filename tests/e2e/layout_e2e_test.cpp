// The reader's screens at every supported window and font size, in every language offered:
// the bounds checker finds no overlapping controls, nothing outside its parent or the window,
// and no text that leaves its card (the longest verse of the text is on screen).
#include <gtest/gtest.h>

#include "reader_run.hpp"
#include "store/interface_strings.hpp"
#include "store/store_fixtures.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

class LayoutE2E : public ::testing::TestWithParam<int> {};

TEST_P(LayoutE2E, NoControlOverlapsOrLeavesItsCardAtAnySizeOrFont) {
  const int lang = GetParam();
  // A language without texts of its own here reads English, in its own captions.
  LECTIO_REQUIRE(TextsImported("data_bible_english.lar"), "the imported texts");
  testing::ScratchFolder dir;
  {
    auto store = prefs::PreferenceStore::Open(dir.path() / "prefs.sqlite");
    store->SetInt("Lang_Auto", 0);
    store->SetInt("Lang", lang);
    // Esther 8:9, the longest verse.
    store->SetInt("BookIndex", 17);
    store->SetInt("ChapterIndex", 8);
    store->SetInt("VerseIndex", 9);
    ASSERT_TRUE(store->Save());
  }
  struct Size {
    int w, h;
  };
  // The desktop sizes in both orientations, and the smallest window (a resize below it stops
  // there) in either shape.
  const Size sizes[] = {{1280, 720}, {1600, 900},  {1920, 1080}, {720, 1280},
                        {900, 1600}, {1080, 1920}, {1, 1},       {1, 900}};
  // From the stored 45: 45, then 25 (four steps down), then 70 (nine up).
  const struct {
    int font;
    std::string keys;
  } fonts[] = {{45, ""}, {25, "key Ctrl+-\n"}, {70, "key Ctrl+=\n"}};
  const int repeats[] = {0, 4, 9};
  std::string script = "wait 200\n";
  std::vector<std::string> dumps;
  for (const Size& s : sizes) {
    script += "resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\nwait 30\n";
    for (size_t f = 0; f < std::size(fonts); ++f) {
      for (int i = 0; i < repeats[f]; ++i) script += fonts[f].keys + "wait 2\n";
      for (const char* view : {"pager", "chapter"}) {
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h) + "-" + std::to_string(fonts[f].font) +
                                 "-" + view + ".json";
        script += "wait 20\ndump " + (dir.path() / name).string() + "\nkey M\n";
        dumps.push_back(name);
      }
    }
    for (int i = 0; i < 5; ++i) script += "key Ctrl+-\nwait 2\n";  // back to 45
  }
  const ReaderRun run = RunReader(dir.path(), script, "--frames 6000");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(run.summary.is_object());
  EXPECT_TRUE(run.summary["loaded"].get<bool>());
  for (const std::string& name : dumps) {
    std::ifstream in(dir.path() / name);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object()) << name;
    ASSERT_TRUE(j["layout"].is_array()) << name;
    EXPECT_TRUE(j["layout"].empty()) << name << ":\n" << j["layout"].dump(1);
  }
}

// A desktop window: the text keeps its size whatever the window's, a larger window shows more
// lines of the chapter, the reading area takes most of a landscape window, and at the smallest
// window no caption is drawn under 11 pixels.
TEST(DesktopWindowE2E, LargerWindowsShowMoreTextAtTheSameSize) {
  testing::ScratchFolder dir, assets;
  // A made-up chapter far longer than any window shows.
  std::vector<storetest::Verse> verses;
  for (int v = 1; v <= 150; ++v)
    verses.push_back({1, 1, v, "A made-up line of a long chapter, number " + std::to_string(v) + "."});
  storetest::WriteAllLanguages(assets.path(), {}, {}, verses);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {720, 1280}, {900, 1600}, {1080, 1920}, {1, 1}};
  std::string script = "wait 200\nkey M\n";
  auto name = [](const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h) + ".json"; };
  for (const Size& s : sizes)
    script += "resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\nwait 30\ndump " +
              (dir.path() / name(s)).string() + "\n";
  const ReaderRun run = RunReader(dir.path(), script, "--lang 10", "LECTIO_ASSETS='" + assets.path().string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  struct Seen {
    float textPx = 0;
    int lines = 0;
    float readingShare = 0;
  };
  auto look = [&](const Size& s) {
    const nlohmann::json dump = ReadDump(dir.path() / name(s));
    Seen seen;
    if (!dump.is_object()) {
      ADD_FAILURE() << name(s);
      return seen;
    }
    EXPECT_TRUE(dump["layout"].empty()) << name(s) << ":\n" << dump["layout"].dump(1);
    const float scale = dump["scale"];
    const nlohmann::json text = DumpedLabel(dump, "chapterContentLabel");
    const nlohmann::json header = DumpedLabel(dump, "/Header/btBook/Label");
    const nlohmann::json position = DumpedLabel(dump, "/Body/lbCurPagePerAllPages");
    if (!text.is_object() || !header.is_object() || !position.is_object()) {
      ADD_FAILURE() << name(s) << ": no chapter view";
      return seen;
    }
    seen.textPx = text["font"].get<float>() * scale;
    // From the header's caption to the position line: the card and its margins.
    const int top = text["rect"][1], bottom = position["rect"][1];
    const float linePx = (text["font"].get<float>() + 12) * scale;  // the chapter text's line spacing
    seen.lines = static_cast<int>((bottom - top) / linePx);
    const int headerBottom = header["rect"][1].get<int>() + header["rect"][3].get<int>();
    seen.readingShare = static_cast<float>(bottom - headerBottom) / static_cast<float>(dump["window"][1].get<int>());
    // Nothing is drawn under 11 pixels.
    for (const auto& l : dump["labels"])
      EXPECT_GE(l["font"].get<float>() * scale, 11.0f) << name(s) << " " << l["path"];
    return seen;
  };
  std::vector<Seen> seen;
  for (const Size& s : sizes) seen.push_back(look(s));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(name(sizes[i]));
    EXPECT_NEAR(seen[i].textPx, seen[0].textPx, seen[0].textPx * 0.1f);
    if (i == 1 || i == 2 || i == 4 || i == 5) {
      EXPECT_GT(seen[i].lines, seen[i - 1].lines);
    }
    if (i < 3) {
      EXPECT_GE(seen[i].readingShare, 2.0f / 3.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutE2E, ::testing::ValuesIn(InterfaceLanguages()),
                         [](const auto& info) { return std::string(CatalogName(info.param)); });

}  // namespace
}  // namespace lectio::e2e
