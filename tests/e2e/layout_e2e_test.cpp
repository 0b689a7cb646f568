// The reader's screens at every supported window and font size, in every language offered:
// the bounds checker finds no overlapping controls, nothing outside its parent or the window,
// and no text that leaves its card (the longest verse of the text is on screen).
#include <gtest/gtest.h>

#include "reader_run.hpp"
#include "store/interface_strings.hpp"
#include "support/scratch_folder.hpp"
#include "support/require.hpp"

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
  const Size sizes[] = {{720, 1280}, {1280, 720}, {360, 600}, {600, 360}, {506, 900}};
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
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h) + "-" +
                                 std::to_string(fonts[f].font) + "-" + view + ".json";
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

INSTANTIATE_TEST_SUITE_P(Languages, LayoutE2E, ::testing::ValuesIn(InterfaceLanguages()), [](const auto& info) {
  return std::string(CatalogName(info.param));
});

}  // namespace
}  // namespace lectio::e2e
