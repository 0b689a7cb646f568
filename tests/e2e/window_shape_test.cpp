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
  std::unique_ptr<lectio::testing::ChildProcess> Start(const lectio::testing::XDisplay& display, const std::string& script) {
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
    for (int i = 0; i < 600 && reader.running() && !ReadDump(file).is_object(); ++i) std::this_thread::sleep_for(milliseconds(50));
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

}  // namespace
}  // namespace lectio
