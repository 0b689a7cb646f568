// One click acts, in a real window on an X display of its own, clicked by the X server's own test
// mouse on the real clock: after the search has been used and closed from the keyboard, the
// first click on the menu button opens the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/reader_run.hpp"
#include "platform/host/activity.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"
#include "support/x_pointer.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;
using std::chrono::milliseconds;

// What the X keyboard and mouse do before the click; `search` first clicks the search button.
struct ClickCase {
  const char* name;
  bool search;
  std::vector<const char*> keys;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase kCases[] = {
    {"Fresh", false, {}},
    {"AfterTheSearchRunAndClosed", true, {"s", "a", "m", "p", "l", "e", "Return", "Escape", "Escape"}},
    {"AfterTheSearchClosedFromItsField", true, {"s", "a", "m", "p", "l", "e", "Escape", "Escape"}},
    {"AfterTheSearchOpenedAndClosed", true, {"Escape", "Escape"}},
    {"AfterTheSearchFromCtrlF", false, {"Ctrl+f", "s", "a", "m", "p", "l", "e", "Return", "Escape", "Escape"}},
    {"WithThePointerRestingOnTheButton", false, {"Ctrl+f", "s", "a", "m", "p", "l", "e", "Return", "Escape", "Escape"}},
    {"AfterAResultChosen", true, {"s", "a", "m", "p", "l", "e", "Return", "Escape", "Down", "Escape"}},
    {"AfterAResultOpened",
     true,
     {"s", "a", "m", "p", "l", "e", "Return", "Escape", "Down", "Return", "Escape", "Escape"}},
};

class OneClickWindow : public ::testing::TestWithParam<ClickCase> {};

TEST_P(OneClickWindow, TheFirstClickOnTheMenuButtonOpensTheMenu) {
  LECTIO_REQUIRE(!host::FindProgram("Xvfb").empty(), "Xvfb");
  const ClickCase& c = GetParam();
  lectio::testing::ScratchFolder dir;
  const fs::path ready = dir / "ready.json";
  std::ofstream(dir / "script.txt") << "resize 720 1280\nwait 100\ndump " << ready.string() << "\n";

  lectio::testing::XDisplay display("1280x1400x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::ChildOptions options;
  options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir / "prefs.sqlite").string(),
                 "LECTIO_ASSETS=" + SampleAssets().string(), "SDL_VIDEODRIVER=x11"};
  options.out = dir / "out.txt";
  options.err = dir / "err.txt";
  lectio::testing::ChildProcess reader(kReader, {"--lang", "10", "--script", (dir / "script.txt").string()}, options);
  for (int i = 0; i < 600 && reader.running() && !ReadDump(ready).is_object(); ++i)
    std::this_thread::sleep_for(milliseconds(50));
  const json dump = ReadDump(ready);
  ASSERT_TRUE(dump.is_object()) << "the script did not run to its end";
  json menu = nullptr, search = nullptr;
  for (const auto& l : dump["labels"]) {
    const std::string path = l["path"];
    if (path.find("MainUI_VER/") == std::string::npos) continue;
    if (path.find("btMenu/Label") != std::string::npos) menu = l;
    if (path.find("btSearch/Label") != std::string::npos) search = l;
  }
  ASSERT_TRUE(menu.is_object() && search.is_object()) << "no menu or search button on the screen";

  lectio::testing::XPointer mouse(display.name());
  ASSERT_TRUE(mouse.ok());
  const Window window = mouse.FindWindow("Lectio");
  ASSERT_NE(window, 0u);
  auto moveTo = [&](const json& label) {
    int sx = 0, sy = 0;
    ASSERT_TRUE(mouse.ToScreen(window, label["centre"][0], label["centre"][1], &sx, &sy));
    mouse.MoveTo(sx, sy);
    std::this_thread::sleep_for(milliseconds(300));
  };
  const int w = dump["window"][0], h = dump["window"][1];
  auto middle = [&] { return mouse.Pixels(window, w / 4, h / 3, w / 2, h / 3); };
  // Until the middle of the window has stayed the same for a moment (a loaded machine is slow).
  auto settle = [&] {
    auto last = middle();
    for (int same = 0, i = 0; same < 3 && i < 60; ++i) {
      std::this_thread::sleep_for(milliseconds(100));
      auto now = middle();
      same = now == last ? same + 1 : 0;
      last = std::move(now);
    }
  };
  const auto rest = middle();
  if (!c.search) moveTo(menu);  // it rests there through the keys: the click comes with no move
  if (c.search) {
    moveTo(search);
    mouse.Click();
    settle();
  }
  for (const std::string key : c.keys) {
    const bool ctrl = key.starts_with("Ctrl+");
    mouse.Key(key.substr(ctrl ? 5 : 0).c_str(), ctrl);
    if (key.size() > 1) settle();
    else std::this_thread::sleep_for(milliseconds(30));
  }
  moveTo(menu);
  settle();
  const auto before = middle();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(before == rest) << "the keys did not close the search";
  mouse.Click();
  settle();
  const auto after = middle();
  reader.Stop();
  EXPECT_TRUE(before != after) << "one click on the menu button did not open the menu";
}

INSTANTIATE_TEST_SUITE_P(Cases, OneClickWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lectio
