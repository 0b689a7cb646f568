// Where the reader's messages show: clear of the buttons, since a tap on a message is the
// message's and would not reach the button under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "booted_reader.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/toast.hpp"
#include "screens/main/main_ui.hpp"

namespace lectio {
namespace {

// Boots a reader on two verses and, in a tall, a small and a wide window, shows a long message and
// compares its bottom edge with the highest point of the button bar, which Top measures.
class ToastPlaceTest : public testing::BootedReader {};

// World y grows upward, so the largest corner y is the top edge. Without widgets the result stays
// -1e9.
float Top(const engine::GameObject& obj) {
  std::vector<ui::Widget*> widgets;
  obj.GetComponentsInChildren<ui::Widget>(widgets);
  float top = -1e9f;
  for (const ui::Widget* w : widgets)
    for (const engine::Vec3& c : w->worldCorners()) top = std::max(top, c.y);
  return top;
}

TEST_F(ToastPlaceTest, AMessageSitsAboveTheReadersButtonsInEveryWindow) {
  Boot({{1, 1, 1, "Alpha one one."}, {1, 1, 2, "Alpha one two."}});
  ASSERT_TRUE(Loaded());
  const struct { int w, h; } sizes[] = {{720, 1280}, {360, 600}, {1280, 720}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    window_->Resize(size.w, size.h);
    // The layout gets frames to follow the new size before anything is measured.
    Frames(5);
    MainUI* reader = engine_.FindObjectOfType<MainUI>(false);
    ASSERT_NE(reader, nullptr);
    const engine::GameObject* nav = engine_.Find("NavBand");
    ASSERT_NE(nav, nullptr);
    ui::Toast::Show(engine_, "A message long enough to take two lines in a narrow window, as notices do.", {});
    Frames(2);
    ui::Toast* toast = ui::Toast::Showing(engine_);
    ASSERT_NE(toast, nullptr);
    const auto corners = toast->gameObject().GetComponent<ui::Sprite>()->worldCorners();
    // Corner 0 is a bottom corner; strictly greater means that even touching edges fail.
    EXPECT_GT(corners[0].y, Top(*nav)) << "the message's bottom is above the button bar's top";
    // Each size then measures a message of its own.
    toast->Dismiss(false);
    Frames(1);
  }
}

}  // namespace
}  // namespace lectio
