// The appearance settings end to end: every main screen in both palettes reads at 4.5:1 on the
// pixels drawn, and the reading font and line spacing apply at once, keep the verse shown and
// are what the next start opens with.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/reader_run.hpp"
#include "support/contrast.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

constexpr const char* kStart = "resize 1280 720\nwait 300\n";

engine::Color Rgb(uint32_t p) {
  return {static_cast<float>((p >> 16) & 255) / 255.0f, static_cast<float>((p >> 8) & 255) / 255.0f,
          static_cast<float>(p & 255) / 255.0f, 1};
}

// A label as drawn: its most common pixel is the surface under it, the pixel farthest from that
// in contrast is its ink at full strength.
struct Sample {
  engine::Color page, ink;
  float contrast = 0;
};
std::optional<Sample> SampleLabel(const fs::path& shot, const nlohmann::json& label) {
  const auto& r = label["rect"];
  const std::vector<uint32_t> px = ShotRegion(shot, r[0], r[1], r[2], r[3]);
  if (px.empty()) return std::nullopt;
  std::map<uint32_t, int> counts;
  for (uint32_t p : px) ++counts[p & 0xFFFFFF];
  uint32_t page = 0;
  int most = 0;
  for (auto [p, n] : counts)
    if (n > most) page = p, most = n;
  Sample s{Rgb(page), Rgb(page), 1};
  for (auto [p, n] : counts) {
    const float c = lectio::testing::Contrast(Rgb(p), s.page);
    if (c > s.contrast) s.ink = Rgb(p), s.contrast = c;
  }
  return s;
}

float Luminance(engine::Color c) { return lectio::testing::Contrast(c, {0, 0, 0, 1}) * 0.05f - 0.05f; }

class AppearanceE2E : public ::testing::Test {
 protected:
  std::string Shot(const std::string& name) { return "shot " + (dir_ / (name + ".png")).string() + "\n"; }
  std::string Dump(const std::string& name) { return "dump " + (dir_ / (name + ".json")).string() + "\n"; }
  std::string Both(const std::string& name) { return Shot(name) + Dump(name); }
  ReaderRun Run(const std::string& script) { return RunReader(dir_.path(), script, {}, SampleEnv() + " LC_ALL=C"); }

  lectio::testing::ScratchFolder dir_;
};

TEST_F(AppearanceE2E, EveryScreenReadsInBothPalettesOnThePixelsDrawn) {
  // Screen, the part of the object paths its own labels hold.
  const std::pair<const char*, const char*> screens[] = {
      {"reader", "/Screen/"}, {"chapter", "/Screen/"}, {"settings", "_setting/"}, {"picker", "_select/"},
      {"panel", "/TextUI/"},  {"search", "_search/"},  {"menu", "_menus/"}};
  ASSERT_EQ(Run(std::string(kStart) + Dump("probe")).exitCode, 0);
  const std::string menu = TapOnLabel(ReadDump(dir_ / "probe.json"), "btMenu/Label");
  for (const char* palette : {"light", "dark"}) {
    SCOPED_TRACE(palette);
    {
      auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
      store->SetString("Appearance", palette);
      ASSERT_TRUE(store->Save());
    }
    const std::string p = palette;
    const ReaderRun run =
        Run(std::string(kStart) + Both(p + "-reader") + menu + "wait 20\n" + Both(p + "-menu") +
            "key Escape\nwait 10\nkey M\nwait 30\n" + Both(p + "-chapter") + "key M\nwait 10\nkey Ctrl+,\nwait 20\n" +
            Both(p + "-settings") + "key Escape\nwait 10\nkey Ctrl+G\nwait 20\n" + Both(p + "-picker") +
            "key Escape\nwait 10\nkey Menu\nwait 20\n" + Both(p + "-panel") +
            "key Escape\nwait 10\nkey Ctrl+F\nwait 20\n" + Both(p + "-search"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [screen, part] : screens) {
      const fs::path shot = dir_ / (p + "-" + screen + ".png");
      const nlohmann::json dump = ReadDump(dir_ / (p + "-" + screen + ".json"));
      ASSERT_TRUE(dump.is_object()) << screen;
      const int w = dump["window"][0], h = dump["window"][1];
      int checked = 0;
      for (const auto& label : dump["labels"]) {
        const std::string path = label["path"], text = label["text"];
        const auto& r = label["rect"];
        // Text on screen, not too small to have full-strength pixels; a step button that can
        // go nowhere (at the first verse, the steps back) is dimmed on purpose.
        if (path.find(part) == std::string::npos || text.empty()) continue;
        if (path.find("/SprPre") != std::string::npos || path.find("/btPrePage") != std::string::npos ||
            path.find("/btNextPage") != std::string::npos)
          continue;
        if (r[0] < 0 || r[1] < 0 || r[0].get<int>() + r[2].get<int>() > w || r[1].get<int>() + r[3].get<int>() > h)
          continue;
        // Inside a scrolled list, only what its clip shows.
        if (label.contains("clip")) {
          const auto& c = label["clip"];
          if (r[1] < c[1] || r[1].get<int>() + r[3].get<int>() > c[1].get<int>() + c[3].get<int>()) continue;
        }
        if (label["printed"][1].get<int>() < 16) continue;
        const std::optional<Sample> s = SampleLabel(shot, label);
        ASSERT_TRUE(s) << path;
        EXPECT_GE(s->contrast, 4.5f) << screen << " " << path << " \"" << text << "\"";
        ++checked;
      }
      EXPECT_GE(checked, 3) << screen << ": labels checked";
    }
    // The window is in the palette asked for: the reading card's surface.
    const nlohmann::json verse = DumpedLabel(ReadDump(dir_ / (p + "-reader.json")), "/VerseMode/", "[url=1|1|1]");
    ASSERT_TRUE(verse.is_object());
    const std::optional<Sample> card = SampleLabel(dir_ / (p + "-reader.png"), verse);
    ASSERT_TRUE(card);
    if (p == "dark") EXPECT_LT(Luminance(card->page), 0.1f);
    else EXPECT_GT(Luminance(card->page), 0.7f);
  }
}

TEST_F(AppearanceE2E, ReadingFontAndSpacingApplyAtOnceKeepTheVerseAndStay) {
  // Where the choices are, read from the screen itself.
  const ReaderRun probe = Run(std::string(kStart) + "key Ctrl+,\nwait 20\n" + Dump("settings"));
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  const std::string open = TapOnLabel(ReadDump(dir_ / "settings.json"), "/Appearance/Row/btSelect/Label");
  Run(std::string(kStart) + "key Ctrl+,\nwait 20\n" + open + "wait 20\n" + Dump("sheet"));
  const nlohmann::json sheet = ReadDump(dir_ / "sheet.json");
  const std::string serif = TapOnLabel(sheet, "/Font_serif/Label"), wide = TapOnLabel(sheet, "/Spacing_150/Label"),
                    close = TapOnLabel(sheet, "AppearanceSheet/Frame/Area/Card/btClose/Label");
  fs::remove(dir_ / "prefs.sqlite");

  std::string steps;
  for (int i = 0; i < 15; ++i) steps += "key Right\nwait 5\n";
  const ReaderRun run = Run(std::string(kStart) + steps + "key M\nwait 30\n" + Dump("before") +
                            "key Ctrl+,\nwait 20\n" + open + "wait 10\n" + serif + "wait 5\n" + wide + "wait 5\n" +
                            close + "wait 5\n" + "key Escape\nwait 30\n" + Dump("after"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json before = ReadDump(dir_ / "before.json"), after = ReadDump(dir_ / "after.json");
  const std::string key = CaptionedKey(before);
  EXPECT_NE(key, "1|1|1") << "a verse down the chapter";
  EXPECT_EQ(CaptionedKey(after), key);
  EXPECT_TRUE(ShowsVerse(after, key)) << "the verse shown stays in view";
  const nlohmann::json was = DumpedLabel(before, "chapterContentLabel"),
                       now = DumpedLabel(after, "chapterContentLabel");
  ASSERT_TRUE(was.is_object() && now.is_object());
  EXPECT_EQ(was["face"]["family"], "Noto Sans CJK KR");
  EXPECT_EQ(now["face"]["family"], "Noto Serif");
  EXPECT_GT(now["printed"][1].get<int>(), was["printed"][1].get<int>() * 5 / 4) << "the lines stand wider apart";

  // The next start reads in them.
  const ReaderRun again = Run(std::string(kStart) + Dump("again"));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const nlohmann::json restarted = ReadDump(dir_ / "again.json");
  EXPECT_EQ(CaptionedKey(restarted), key);
  const nlohmann::json chapter = DumpedLabel(restarted, "chapterContentLabel");
  ASSERT_TRUE(chapter.is_object());
  EXPECT_EQ(chapter["face"]["family"], "Noto Serif");
  EXPECT_EQ(chapter["printed"][1], now["printed"][1]);
}

}  // namespace
}  // namespace lectio
