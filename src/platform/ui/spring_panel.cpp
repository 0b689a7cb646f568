#include "platform/ui/spring_panel.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_math.hpp"

namespace lectio::ui {

using engine::Vec3;

SpringPanel* SpringPanel::Begin(engine::GameObject* go, Vec3 pos, float strength) {
  if (!go) return nullptr;
  auto* sp = go->GetComponent<SpringPanel>();
  if (!sp) sp = go->AddComponent<SpringPanel>();
  sp->target = pos;
  sp->strength = strength;
  sp->onFinished = nullptr;
  sp->SetEnabled(true);
  return sp;
}

void SpringPanel::Update() {
  engine().RequestFrame();
  engine::GameObject& go = gameObject();
  const float dt = engine().time().unscaledDeltaTime;
  const Vec3 before = go.localPosition();
  Vec3 after = SpringLerp(before, target, strength, dt);
  bool finished = false;
  // Done once what is left is less than a pixel on screen: the rest of an exponential approach
  // would be frames that show nothing new.
  const engine::GameObject* parent = go.parent();
  const Vec3 pixels = parent ? parent->worldScale() : Vec3::One();
  const Vec3 left = after - target;
  const float lx = left.x * pixels.x, ly = left.y * pixels.y;
  if (lx * lx + ly * ly < 1.0f || left.SqrMagnitude() < 0.01f) {
    after = target;
    finished = true;
  }
  go.SetLocalPosition(after);
  if (auto* panel = go.GetComponent<Panel>()) {
    const Vec3 s = go.localScale();
    const Vec3 moved = after - before;
    const engine::Vec2 co = panel->clipOffset();
    panel->SetClipOffset({co.x - (s.x != 0 ? moved.x / s.x : 0), co.y - (s.y != 0 ? moved.y / s.y : 0)});
  }
  if (auto* sv = go.GetComponent<ScrollView>()) sv->UpdateScrollbars(false);
  if (finished) {
    SetEnabled(false);
    // The callback may start a new spring, which installs its own callback.
    auto done = std::move(onFinished);
    onFinished = nullptr;
    if (done) done();
  }
}

}  // namespace lectio::ui
