// Cost of the input router and scrolling per frame: a screen of 200 touch areas (buttons and
// rows of a scroll view) with the mouse resting over it, and while a drag glides.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_camera.hpp"
#include "platform/ui/widget.hpp"

namespace {

using namespace lectio;
using engine::PointerEvent;

struct Screen {
  engine::Engine engine;
  // Declared after the engine because it is built on it; members are destroyed in reverse, so the
  // router goes first.
  ui::UIInputRouter router{engine};
  ui::ScrollView* sv = nullptr;

  Screen() {
    engine.device().screenWidth = 720;
    engine.device().screenHeight = 1280;
    engine::GameObject* root = engine.CreateObject("root");
    root->AddComponent<ui::UICamera>();
    for (int i = 0; i < 100; ++i) {
      // A 10 by 10 grid; the integer division picks the row. Button 37 sits at (120, 480).
      engine::GameObject* b =
          Box(root, "button" + std::to_string(i), {-300.0f + (i % 10) * 60, 600.0f - (i / 10) * 40, 0});
      b->AddComponent<ui::Button>();
    }
    engine::GameObject* view = engine.CreateObject("view", root);
    auto* panel = view->AddComponent<ui::Panel>();
    panel->clipping = ui::Clipping::SoftClip;
    // The clip spans y 100 down to -500, so only rows 0 to 10 start within it; row 99 is at -5840.
    panel->SetBaseClipRegion({0, -200, 700, 600});
    sv = view->AddComponent<ui::ScrollView>();
    sv->movement = ui::ScrollView::Movement::Vertical;
    for (int i = 0; i < 100; ++i) {
      engine::GameObject* row = Box(view, "row" + std::to_string(i), {0, 100.0f - i * 60, 0});
      row->AddComponent<ui::DragScrollView>();
    }
    // One frame up front keeps first-frame setup out of the timings.
    engine.Step(1 / 60.0);
  }

  engine::GameObject* Box(engine::GameObject* parent, const std::string& name, engine::Vec3 pos) {
    engine::GameObject* go = engine.CreateObject(name, parent);
    go->SetLocalPosition(pos);
    go->AddComponent<ui::Widget>()->SetDimensions(50, 30);
    go->AddComponent<ui::BoxCollider>()->size = {50, 30, 0};
    return go;
  }
  // Turns centre-origin, y-up coordinates into top-left, y-down pixels using half of 720x1280:
  // (-300, 600) becomes (60, 40).
  void Pointer(PointerEvent::Type t, float x, float y) { engine.input().QueuePointer({t, {x + 360, 640 - y}, {}, 0}); }
};

void BM_FrameAtRestWithMouseOver(benchmark::State& state) {
  Screen s;
  // Queued once, at the centre of button0; the pointer then rests there for the remaining frames.
  s.Pointer(PointerEvent::Type::Move, -300, 600);
  for (auto _ : state) s.engine.Step(1 / 60.0);
}
BENCHMARK(BM_FrameAtRestWithMouseOver);

void BM_DragAndGlide(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Pointer(PointerEvent::Type::Down, 0, 0);
    s.engine.Step(1 / 60.0);
    // Ten moves of 15 units, one per frame, reach y 150, where the release also happens, so
    // letting go adds no movement.
    for (int i = 1; i <= 10; ++i) {
      s.Pointer(PointerEvent::Type::Move, 0, 15.0f * i);
      s.engine.Step(1 / 60.0);
    }
    s.Pointer(PointerEvent::Type::Up, 0, 150);
    // The queued release is handled in the first of these steps, and the rest of the simulated
    // second covers the glide.
    for (int i = 0; i < 60; ++i) s.engine.Step(1 / 60.0);
    // Without this the drags would add up from one iteration to the next.
    s.sv->ResetPosition();
  }
  state.SetItemsProcessed(state.iterations() * 72);  // frames
}
BENCHMARK(BM_DragAndGlide);

}  // namespace
