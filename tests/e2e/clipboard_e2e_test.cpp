// Copy from the verse panel in a real window on an X server of its own: another program reads the
// verse from the system clipboard while the reader runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/reader_run.hpp"
#include "platform/host/activity.hpp"
#include "store/store_fixtures.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

// A tap a little into a label from its left edge: a short verse, one line in the middle of the
// row, ends well before the row's middle.
json IntoLabel(const json& label) { return json{label["rect"][0].get<int>() + 60, label["centre"][1].get<int>()}; }

TEST(ClipboardE2E, AnotherProgramPastesTheCopiedVerse) {
  for (const char* tool : {"Xvfb", "xclip"}) LECTIO_REQUIRE(!host::FindProgram(tool).empty(), tool);
  lectio::testing::ScratchFolder dir;
  storetest::WriteAllLanguages(dir / "assets", {}, {}, {{1, 1, 1, "Alpha «ü» \"1\"."}, {1, 1, 2, "Alpha one two."}});
  const std::string env = "LECTIO_ASSETS='" + (dir / "assets").string() + "'";

  // Where the verse and the copy button are, from a headless run of the same layout.
  const fs::path probe = dir / "probe.json", panel = dir / "panel.json";
  RunReader(dir.path(), "resize 720 1280\nwait 100\ndump " + probe.string() + "\n", "--lang 10", env);
  const json verse = DumpedLabel(ReadDump(probe), "MainUI_VER/", "[url=1|1|1]");
  ASSERT_TRUE(verse.is_object());
  RunReader(dir.path(),
            "resize 720 1280\nwait 100\n" + TapLine(IntoLabel(verse)) + "wait 5\ndump " + panel.string() + "\n", "",
            env);
  const json copy = DumpedLabel(ReadDump(panel), "btCopy");
  ASSERT_TRUE(copy.is_object());
  std::filesystem::remove(dir / "prefs.sqlite");

  // The reader in a window: tap the verse, tap Copy, then wait; xclip reads meanwhile.
  std::ofstream(dir / "script.txt") << "resize 720 1280\nwait 100\n"
                                    << TapLine(IntoLabel(verse)) << "wait 10\n"
                                    << TapLine(copy["centre"]) << "wait 3000\n";
  lectio::testing::XDisplay display;
  ASSERT_TRUE(display.ok());
  lectio::testing::ChildOptions options;
  options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir / "prefs.sqlite").string(),
                 "LECTIO_ASSETS=" + (dir / "assets").string(), "SDL_VIDEODRIVER=x11"};
  lectio::testing::ChildProcess reader(kReader, {"--script", (dir / "script.txt").string()}, options);
  lectio::testing::ChildOptions onDisplay;
  onDisplay.env = {"DISPLAY=" + display.name()};
  std::string pasted;
  for (int i = 0; i < 300 && pasted.empty(); ++i) {
    pasted = lectio::testing::ChildProcess::Run("xclip", {"-o", "-selection", "clipboard"}, dir.path(), onDisplay).out;
    if (pasted.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  reader.Kill();
  EXPECT_EQ(pasted, "English Book1 1:1 Alpha «ü» \"1\".");
}

// The reader's own KJV in a window: John 3:16 in the chapter view, a click on verse 16 and a
// Shift+click on verse 18, Copy. The verses are checked against lectio-cli's chapter lines.
TEST(ClipboardE2E, ARangeCopiedFromTheChapterViewReadsItsReferenceThenItsVersesNumbered) {
  for (const char* tool : {"Xvfb", "xclip"}) LECTIO_REQUIRE(!host::FindProgram(tool).empty(), tool);
  LECTIO_REQUIRE(std::filesystem::exists(std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux" /
                                         "data_bible_english.lar"),
                 "the imported KJV");
  lectio::testing::ScratchFolder dir;
  const std::string open =
      "resize 1280 800\nwait 30\nkey Ctrl+L\ntext John 3:16\nkey Return\nwait 10\nkey M\nwait 10\n";
  const fs::path probe = dir / "probe.json", panel = dir / "panel.json";
  RunReader(dir.path(), open + "dump " + probe.string() + "\n", "--lang 10");
  const json chapter = DumpedLabel(ReadDump(probe), "chapterContentLabel");
  ASSERT_TRUE(chapter.is_object());
  // A point a little into the start of each verse's link.
  auto into = [&](const std::string& key) {
    for (const auto& link : chapter["links"])
      if (link[0] == key) return json{link[1].get<int>() + 12, link[2].get<int>() + 14};
    ADD_FAILURE() << key;
    return json{0, 0};
  };
  const std::string select = TapLine(into("43|3|16")) + "wait 5\nShift+" + TapLine(into("43|3|18")) + "wait 5\n";
  std::filesystem::remove(dir / "prefs.sqlite");
  RunReader(dir.path(), open + select + "dump " + panel.string() + "\n", "--lang 10");
  const json copy = DumpedLabel(ReadDump(panel), "btCopy");
  ASSERT_TRUE(copy.is_object());
  EXPECT_TRUE(DumpedLabel(ReadDump(panel), "lbCurVerse", "John 3:16-18").is_object());
  std::filesystem::remove(dir / "prefs.sqlite");

  std::ofstream(dir / "script.txt") << open << select << TapLine(copy["centre"]) << "wait 3000\n";
  lectio::testing::XDisplay display;
  ASSERT_TRUE(display.ok());
  lectio::testing::ChildOptions options;
  options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir / "prefs.sqlite").string(), "SDL_VIDEODRIVER=x11"};
  lectio::testing::ChildProcess reader(kReader, {"--lang", "10", "--script", (dir / "script.txt").string()}, options);
  lectio::testing::ChildOptions onDisplay;
  onDisplay.env = {"DISPLAY=" + display.name()};
  std::string pasted;
  for (int i = 0; i < 300 && pasted.empty(); ++i) {
    pasted = lectio::testing::ChildProcess::Run("xclip", {"-o", "-selection", "clipboard"}, dir.path(), onDisplay).out;
    if (pasted.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  reader.Kill();
  // lectio-cli writes each verse of the chapter as "16 text", a line each.
  std::istringstream lines(RunCli(dir.path(), {"--lang", "10", "chapter", "43", "3"}).out);
  std::string line, verses;
  for (int n = 1; std::getline(lines, line); ++n)
    if (n >= 16 && n <= 18) verses += "\n" + line;
  ASSERT_TRUE(verses.starts_with("\n16 ")) << verses;
  EXPECT_EQ(pasted, "John 3:16-18 (KJV)" + verses);
}

}  // namespace
}  // namespace lectio
