// Switching between the verse pager and the chapter view in a real window on an X server of its
// own, where the pager's spring runs on the real clock: a hundred switches, by M and by the menu,
// from verses reached by steps and by jumps, each right after the move and each checked against
// the verse the captions named before it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/reader_run.hpp"
#include "platform/host/activity.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

std::string Caption(const json& dump, const std::string& button) {
  const json l = DumpedLabel(dump, "MainUI_VER/Screen/Header/" + button + "/Label");
  return l.is_object() ? l["text"].get<std::string>() : std::string();
}

// "Book 2 Chapter 3 Verse 4", as the header names the verse.
std::string Named(const json& dump) {
  return Caption(dump, "btBook") + " " + Caption(dump, "btChapter") + " " + Caption(dump, "btVerse");
}

// The verse key of the pager row in view, or of the verse the chapter view marks; empty when
// neither shows one.
std::string ShownKey(const json& dump) {
  if (!dump.is_object()) return {};
  for (const auto& l : dump["labels"]) {
    const std::string path = l["path"], text = l["text"];
    std::smatch m;
    if (path.find("MainUI_VER/") == std::string::npos) continue;
    if (path.find("/VerseMode/") != std::string::npos) {
      const int y = l["centre"][1];
      if (y > 0 && y < 1280 && std::regex_search(text, m, std::regex(R"(\[url=([0-9|]+)\])"))) return m[1];
    } else if (path.ends_with("chapterContentLabel") &&
               std::regex_search(
                   text, m,
                   std::regex(R"(▸\[-\]\[/sup\](?:\[u\])?\[sup\]\[00FF00\]\d+\[-\]\[/sup\]\[url=([0-9|]+)\])"))) {
      return m[1];
    }
  }
  return {};
}

// The captions' verse as a key: the sample texts name book n "Book n".
std::string NamedKey(const json& dump) {
  std::smatch m;
  const std::string named = Named(dump);
  if (!std::regex_match(named, m, std::regex(R"(Book (\d+) Chapter (\d+) Verse (\d+))"))) return {};
  return std::string(m[1]) + "|" + std::string(m[2]) + "|" + std::string(m[3]);
}

TEST(ViewSwitchWindow, AHundredSwitchesNeverMoveTheReader) {
  LECTIO_REQUIRE(!host::FindProgram("Xvfb").empty(), "Xvfb");
  lectio::testing::ScratchFolder dir;
  const std::string window = "resize 720 1280\nwait 100\n";

  // Where the menu button and its two reading modes are, from a headless run of the same layout.
  const fs::path probe = dir / "probe.json", menu = dir / "menu.json";
  RunReader(dir.path(), window + "dump " + probe.string() + "\n", "--lang 10", SampleEnv());
  const std::string openMenu = TapOnLabel(ReadDump(probe), "/btMenu/Label", "MainUI_VER/");
  const std::string wheelDown = WheelOverCard(ReadDump(probe), -1), wheelUp = WheelOverCard(ReadDump(probe), 1);
  RunReader(dir.path(), window + openMenu + "wait 10\ndump " + menu.string() + "\n", "--lang 10", SampleEnv());
  const std::string verseMode = TapOnLabel(ReadDump(menu), "/item0/lbText", "MainUI_VER_menus/");
  const std::string chapterMode = TapOnLabel(ReadDump(menu), "/item1/lbText", "MainUI_VER_menus/");
  ASSERT_FALSE(HasFailure());
  std::filesystem::remove(dir / "prefs.sqlite");

  // Each round moves (a step or a jump, the wheel too), waits none to a few frames, so the
  // pager may still spring, and switches: M on even rounds, the menu on odd ones.
  const std::string moves[] = {"key Right\n",  "key Right\n", "key PageDown\n", "key Left\n",     wheelDown,
                               "key PageUp\n", "key Right\n", wheelUp,          "key PageDown\n", "key Left\n"};
  constexpr int kRounds = 100;
  std::string script = window;
  bool chapter = false;
  for (int i = 0; i < kRounds; ++i) {
    script += moves[i % std::size(moves)];
    script += "wait " + std::to_string(i % 5) + "\n";
    script += "dump " + (dir / ("before" + std::to_string(i) + ".json")).string() + "\n";
    if (i % 2 == 0) {
      script += "key M\n";
    } else {
      script += openMenu + "wait 3\n" + (chapter ? verseMode : chapterMode);
    }
    chapter = !chapter;
    script += "wait 6\ndump " + (dir / ("after" + std::to_string(i) + ".json")).string() + "\n";
  }
  std::ofstream(dir / "script.txt") << script;

  lectio::testing::XDisplay display("1280x1400x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::ChildOptions options;
  options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir / "prefs.sqlite").string(),
                 "LECTIO_ASSETS=" + SampleAssets().string(), "SDL_VIDEODRIVER=x11"};
  options.out = dir / "out.txt";
  options.err = dir / "err.txt";
  lectio::testing::ChildProcess reader(kReader, {"--lang", "10", "--script", (dir / "script.txt").string()}, options);
  // A window stays open after its script: the run is over once the last dump is written.
  const fs::path lastDump = dir / ("after" + std::to_string(kRounds - 1) + ".json");
  for (int i = 0; i < 3000 && reader.running() && !ReadDump(lastDump).is_object(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  reader.Stop();
  ASSERT_TRUE(ReadDump(lastDump).is_object()) << "the script did not run to its end";

  std::string last;
  for (int i = 0; i < kRounds; ++i) {
    SCOPED_TRACE("round " + std::to_string(i) + (i % 2 == 0 ? ", M" : ", menu"));
    const json before = ReadDump(dir / ("before" + std::to_string(i) + ".json"));
    const json after = ReadDump(dir / ("after" + std::to_string(i) + ".json"));
    ASSERT_TRUE(before.is_object() && after.is_object());
    const std::string key = NamedKey(before);
    ASSERT_FALSE(key.empty()) << Named(before);
    EXPECT_EQ(NamedKey(after), key) << "the switch moved the reader";
    EXPECT_EQ(ShownKey(after), key) << "the view shows another verse than the captions name";
    last = NamedKey(after);
  }
  const auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
  EXPECT_EQ(std::to_string(store->GetInt("BookIndex", -1)) + "|" + std::to_string(store->GetInt("ChapterIndex", -1)) +
                "|" + std::to_string(store->GetInt("VerseIndex", -1)),
            last);
}

}  // namespace
}  // namespace lectio
