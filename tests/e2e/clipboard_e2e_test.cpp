// Copy from the verse panel in a real window on an X server of its own: another program reads the
// verse from the system clipboard while the reader runs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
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
json IntoLabel(const json& label) {
  return json{label["rect"][0].get<int>() + 60, label["centre"][1].get<int>()};
}

TEST(ClipboardE2E, AnotherProgramPastesTheCopiedVerse) {
  for (const char* tool : {"Xvfb", "xclip"})
    LECTIO_REQUIRE(!host::FindProgram(tool).empty(), tool);
  lectio::testing::ScratchFolder dir;
  storetest::WriteAllLanguages(dir / "assets", {}, {},
                               {{1, 1, 1, "Alpha «ü» \"1\"."}, {1, 1, 2, "Alpha one two."}});
  const std::string env = "LECTIO_ASSETS='" + (dir / "assets").string() + "'";

  // Where the verse and the copy button are, from a headless run of the same layout.
  const fs::path probe = dir / "probe.json", panel = dir / "panel.json";
  RunReader(dir.path(), "resize 720 1280\nwait 100\ndump " + probe.string() + "\n", "--lang 10", env);
  const json verse = DumpedLabel(ReadDump(probe), "MainUI_VER/", "[url=1|1|1]");
  ASSERT_TRUE(verse.is_object());
  RunReader(dir.path(), "resize 720 1280\nwait 100\n" + TapLine(IntoLabel(verse)) + "wait 5\ndump " + panel.string() + "\n",
            "", env);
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

}  // namespace
}  // namespace lectio
