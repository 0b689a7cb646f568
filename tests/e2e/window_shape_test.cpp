// The window on a desktop, on an X display of its own where the test does what a window manager
// does: it says how much of the screen the panels leave free and how wide the window's frame is,
// and it sizes the window as a user dragging its edge does, on the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/reader_run.hpp"
#include "platform/host/activity.hpp"
#include "platform/prefs/preference_store.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"
#include "support/x_pointer.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;
using std::chrono::milliseconds;

class WindowShape : public ::testing::Test {
 protected:
  void SetUp() override { LECTIO_REQUIRE(!host::FindProgram("Xvfb").empty(), "Xvfb"); }

  // Starts the reader on `display` with `script`; it stays open after the script.
  std::unique_ptr<lectio::testing::ChildProcess> Start(const lectio::testing::XDisplay& display,
                                                       const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    lectio::testing::ChildOptions options;
    options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir_ / "prefs.sqlite").string(),
                   "LECTIO_ASSETS=" + SampleAssets().string(), "SDL_VIDEODRIVER=x11"};
    options.out = dir_ / "out.txt";
    options.err = dir_ / "err.txt";
    return std::make_unique<lectio::testing::ChildProcess>(
        kReader, std::vector<std::string>{"--lang", "10", "--script", (dir_ / "script.txt").string()}, options);
  }
  // Waits for a dump the script writes.
  json WaitFor(const fs::path& file, lectio::testing::ChildProcess& reader) {
    for (int i = 0; i < 600 && reader.running() && !ReadDump(file).is_object(); ++i)
      std::this_thread::sleep_for(milliseconds(50));
    return ReadDump(file);
  }

  lectio::testing::ScratchFolder dir_;
};

// Twelve drags of the edge 50 ms apart, from a landscape window to an upright one: a moment
// later the window shows the layout of its last size, the banner across its bottom edge, as it
// does once everything has long settled.
TEST_F(WindowShape, QuickResizesShowTheLastSizesLayoutAtOnce) {
  lectio::testing::XDisplay display("1600x1200x24");
  ASSERT_TRUE(display.ok());
  auto reader = Start(display, "resize 1280 720\nwait 100\ndump " + (dir_ / "ready.json").string() + "\n");
  ASSERT_TRUE(WaitFor(dir_ / "ready.json", *reader).is_object());
  lectio::testing::XPointer x(display.name());
  const Window window = x.FindWindow("Lectio");
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(500));  // at rest
  for (int i = 1; i <= 12; ++i) {
    x.Resize(window, 1280 - (1280 - 800) * i / 12, 720 + (1000 - 720) * i / 12);
    std::this_thread::sleep_for(milliseconds(50));
  }
  std::this_thread::sleep_for(milliseconds(300));
  int wx = 0, wy = 0, w = 0, h = 0;
  ASSERT_TRUE(x.Geometry(window, &wx, &wy, &w, &h));
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 1000);
  const auto soon = x.Pixels(window, 0, 0, w, h);
  std::this_thread::sleep_for(milliseconds(2500));
  const auto settled = x.Pixels(window, 0, 0, w, h);
  reader->Stop();
  ASSERT_FALSE(settled.empty());
  EXPECT_TRUE(soon == settled) << "300 ms after the last resize the window did not yet show its layout";
}

// A window manager maximizing the window and giving it back its size, at rest on the real
// clock, in either view: the verse is the same before and after, every time.
TEST_F(WindowShape, MaximizeAndBackKeepTheVerse) {
  lectio::testing::XDisplay display("1920x1080x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::XPointer x(display.name());
  std::string script =
      "resize 684 972\nwait 60\nkey Right\nwait 30\nkey Right\nwait 30\nkey Right\nwait 30\nkey Right\nwait 60\n";
  for (int i = 0; i < 4; ++i) {
    if (i == 2) script += "key M\nwait 30\n";
    script += "dump " + (dir_ / ("before" + std::to_string(i) + ".json")).string() + "\nwait 90\ndump " +
              (dir_ / ("after" + std::to_string(i) + ".json")).string() + "\n";
  }
  auto reader = Start(display, script);
  const Window window = [&] {
    for (int i = 0; i < 200; ++i)
      if (const Window w = x.FindWindow("Lectio")) return w;
      else std::this_thread::sleep_for(milliseconds(20));
    return Window(0);
  }();
  ASSERT_NE(window, 0u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i % 2 == 0 ? "maximized" : "back");
    const json before = WaitFor(dir_ / ("before" + std::to_string(i) + ".json"), *reader);
    ASSERT_TRUE(before.is_object());
    if (i % 2 == 0) x.MoveResize(window, 0, 0, 1920, 1080);
    else x.MoveResize(window, 600, 50, 684, 972);
    const json after = WaitFor(dir_ / ("after" + std::to_string(i) + ".json"), *reader);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(CaptionedKey(before), "1|1|5");
    EXPECT_EQ(CaptionedKey(after), "1|1|5");
    EXPECT_TRUE(ShowsVerse(after, "1|1|5")) << "the view moved to another verse";
  }
  reader->Stop();
}

// A desktop with a panel leaves 680 of 720 rows free and draws a 30-row title bar over each
// window: a window turned upright by the Portrait setting fits in what is free, frame and all.
TEST_F(WindowShape, PortraitNeverLeavesTheUsableArea) {
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("ScreenOrientation", 1);
    store->SetInt("Window.Width", 1280);
    store->SetInt("Window.Height", 720);
    ASSERT_TRUE(store->Save());
  }
  lectio::testing::XDisplay display("1280x720x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::XPointer x(display.name());
  x.SetWorkArea(0, 0, 1280, 680);
  auto reader = Start(display, "wait 30\ndump " + (dir_ / "ready.json").string() + "\n");
  Window window = 0;
  for (int i = 0; i < 200 && !window; ++i) {
    window = x.FindWindow("Lectio");
    if (!window) std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_NE(window, 0u);
  x.SetFrame(window, 0, 0, 30, 0);
  ASSERT_TRUE(WaitFor(dir_ / "ready.json", *reader).is_object());
  std::this_thread::sleep_for(milliseconds(800));
  int wx = 0, wy = 0, w = 0, h = 0;
  ASSERT_TRUE(x.Geometry(window, &wx, &wy, &w, &h));
  reader->Stop();
  // SDL places a framed window by its frame's corner; without a real window manager the window
  // itself stands there.
  EXPECT_GE(wy, 0) << "the title bar is above the screen";
  EXPECT_LE(wy + 30 + h, 680) << "the window reaches under the panel: " << w << "x" << h << " at " << wx << "," << wy;
  // Too short a screen for an upright window at the reader's least width: the narrowest.
  EXPECT_LT(w, 720) << "the Portrait setting left the window as wide as it was";
}

// The first start on a desktop: a landscape window of two thirds of the screen, centred, its
// title naming the place; a step names the next.
TEST_F(WindowShape, FirstStartIsALandscapeWindowOfTwoThirdsCentred) {
  lectio::testing::XDisplay display("1920x1080x24");
  ASSERT_TRUE(display.ok());
  auto reader = Start(display, "wait 30\ndump " + (dir_ / "ready.json").string() +
                                   "\nwait 120\nkey Right\nwait 30\ndump " + (dir_ / "step.json").string() + "\n");
  ASSERT_TRUE(WaitFor(dir_ / "ready.json", *reader).is_object());
  lectio::testing::XPointer x(display.name());
  const Window window = x.FindWindow("Lectio");
  ASSERT_NE(window, 0u);
  int wx = 0, wy = 0, w = 0, h = 0;
  ASSERT_TRUE(x.Geometry(window, &wx, &wy, &w, &h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(wx, 320);
  EXPECT_EQ(wy, 180);
  EXPECT_EQ(x.Name(window), "Book 1 1:1 — Lectio");
  ASSERT_TRUE(WaitFor(dir_ / "step.json", *reader).is_object());
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(x.Name(window), "Book 1 1:2 — Lectio");
  reader->Stop();
}

// Later starts open at the size and place the last one left, maximized or full screen when it
// was; a place on no screen now (a monitor gone) comes back onto the screen.
TEST_F(WindowShape, LaterStartsRestoreSizePlaceAndState) {
  lectio::testing::XDisplay display("1920x1080x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::XPointer x(display.name());
  const std::string quitSoon = "wait 30\ndump " + (dir_ / "ready.json").string() + "\nwait 60\nkey Ctrl+Q\n";
  auto geometry = [&](const char* what, int* gx, int* gy, int* gw, int* gh, const std::string& script) {
    fs::remove(dir_ / "ready.json");
    auto reader = Start(display, script);
    if (!WaitFor(dir_ / "ready.json", *reader).is_object()) ADD_FAILURE() << what << ": no start";
    const Window window = x.FindWindow("Lectio");
    if (!window || !x.Geometry(window, gx, gy, gw, gh)) ADD_FAILURE() << what << ": no window";
    return std::make_pair(std::move(reader), window);
  };
  int gx = 0, gy = 0, gw = 0, gh = 0;
  {
    auto [reader, window] = geometry("first", &gx, &gy, &gw, &gh, quitSoon);
    x.MoveResize(window, 100, 150, 900, 700);  // the user moves and sizes it
    reader->Wait(30);
  }
  {
    auto [reader, window] =
        geometry("again", &gx, &gy, &gw, &gh, "wait 30\ndump " + (dir_ / "ready.json").string() + "\n");
    EXPECT_EQ(std::vector<int>({gx, gy, gw, gh}), std::vector<int>({100, 150, 900, 700}));
    reader->Stop();
  }
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("Window.X", 4000);  // on a second monitor, unplugged since
    store->SetInt("Window.Y", 3000);
    ASSERT_TRUE(store->Save());
  }
  {
    auto [reader, window] =
        geometry("off screen", &gx, &gy, &gw, &gh, "wait 30\ndump " + (dir_ / "ready.json").string() + "\n");
    EXPECT_GE(gx, 0);
    EXPECT_GE(gy, 0);
    EXPECT_LE(gx + gw, 1920);
    EXPECT_LE(gy + gh, 1080);
    reader->Stop();
  }
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("Window.Maximized", 1);
    ASSERT_TRUE(store->Save());
  }
  {
    auto [reader, window] = geometry("maximized", &gx, &gy, &gw, &gh, quitSoon);
    EXPECT_TRUE(x.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT"));
    reader->Wait(30);
  }
  // F11 goes full screen, and the next start does too.
  {
    auto [reader, window] =
        geometry("F11", &gx, &gy, &gw, &gh,
                 "wait 30\nkey F11\nwait 30\ndump " + (dir_ / "ready.json").string() + "\nwait 30\nkey Ctrl+Q\n");
    reader->Wait(30);
  }
  EXPECT_EQ(StoredInt(dir_.path(), "Window.Fullscreen", 0), 1);
  {
    // Without a window manager nothing shows it on the screen; the window holds the state (and
    // writes it again as it closes).
    auto [reader, window] = geometry("full screen", &gx, &gy, &gw, &gh, quitSoon);
    reader->Wait(30);
  }
  EXPECT_EQ(StoredInt(dir_.path(), "Window.Fullscreen", 0), 1);
  {
    auto [reader, window] =
        geometry("F11 back", &gx, &gy, &gw, &gh,
                 "wait 30\nkey F11\nwait 30\ndump " + (dir_ / "ready.json").string() + "\nwait 30\nkey Ctrl+Q\n");
    reader->Wait(30);
  }
  EXPECT_EQ(StoredInt(dir_.path(), "Window.Fullscreen", 1), 0);
}

}  // namespace
}  // namespace lectio
