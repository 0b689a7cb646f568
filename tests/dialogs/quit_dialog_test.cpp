// The host tools' quit dialog, laid out by containers: the card and its buttons stay inside the
// window at every size, and YES ends the application.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/quit_dialog_template.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio {
namespace {

// Searches depth first, a parent before its children, and returns the first match or null. The
// pointer is borrowed; the parent keeps owning the child.
engine::GameObject* Find(engine::GameObject* g, const std::string& name) {
  if (g->name() == name) return g;
  for (auto& child : g->children())
    if (engine::GameObject* found = Find(child.get(), name)) return found;
  return nullptr;
}

// Takes the x of the first world corner as the left edge. The object must carry a Widget, since
// the lookup is not checked.
float Left(engine::GameObject* g) { return g->GetComponent<ui::Widget>()->worldCorners()[0].x; }

TEST(QuitDialog, FitsTheWindowAtEverySizeWithYesBesideNo) {
  const struct {
    int w, h;
    // Scale of the UI root. At one unit per pixel, 720 pixels at 0.56 leave about 1286 units of
    // height, but 480 at 0.5 only 960, the tightest case here.
    float scale;
  } sizes[] = {{720, 1280, 1}, {1280, 720, 0.56f}, {640, 480, 0.5f}, {2560, 1440, 1.12f}};
  for (const auto& size : sizes) {
    // A new engine for each size keeps the quit request made by one pass from satisfying the check
    // in the next.
    engine::Engine engine;
    engine.device().screenWidth = size.w;
    engine.device().screenHeight = size.h;
    engine::GameObject* root = engine.CreateObject("UI Root");
    root->SetLocalScale({size.scale, size.scale, 1});
    root->AddComponent<ui::UICamera>();
    engine::GameObject* dialog = BuildQuitDialog(engine, root);
    // No manager takes part here, so the test itself initializes the dialog before showing it.
    dialog->GetComponent<UIQuitDialog>()->OnInitialize();
    dialog->SetActive(true);
    engine.Step(1.0 / 60);
    // Corners and bounds are read straight afterwards, so the layout has to be run by this point.
    ui::LayoutPass::Run(engine);
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    engine::GameObject* frame = Find(dialog, "Frame");
    ASSERT_NE(frame, nullptr);
    for (const std::string& problem : ui::CheckLayoutBounds(*frame)) ADD_FAILURE() << at << ": " << problem;
    engine::GameObject* yes = Find(dialog, "btnYES");
    engine::GameObject* no = Find(dialog, "btnNO");
    ASSERT_TRUE(yes && no);
    EXPECT_LT(Left(yes), Left(no)) << at;
    // Runs the handlers directly, so this checks what YES does and not whether a pointer can hit
    // it.
    for (auto& click : yes->GetComponent<ui::Button>()->onClick) click();
    EXPECT_TRUE(engine.quitRequested()) << at;
  }
}

}  // namespace
}  // namespace lectio
