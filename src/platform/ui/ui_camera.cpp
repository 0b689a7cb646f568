/*
 * Keeps one list of enabled cameras, shared by all engines, and converts between window pixels and
 * the centred UI world. OnEnable appends to the list, OnDisable and OnDestroy remove from it, and
 * Main and All read it. All does not filter by engine, so callers must do that themselves.
 */
#include "platform/ui/ui_camera.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"

namespace lectio::ui {
namespace {

std::vector<engine::Ref<UICamera>>& Enabled() {
  static std::vector<engine::Ref<UICamera>> list;
  return list;
}

void Forget(UICamera* cam) {
  // Entries whose reference has gone null are dropped in the same pass.
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(), [cam](const auto& r) { return !r || r.get() == cam; }),
             list.end());
}

}  // namespace

UICamera* UICamera::Main() {
  auto& list = Enabled();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    UICamera* c = it->get();
    if (c && c->isActiveAndEnabled() && engine::Engine::HasCurrent() && &c->engine() == &engine::Engine::Current())
      return c;
  }
  // A scene controller may ask before the camera's OnEnable ran (creation order in a batch).
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().FindObjectOfType<UICamera>();
}

std::vector<UICamera*> UICamera::All() {
  std::vector<UICamera*> out;
  for (auto& r : Enabled()) {
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  }
  return out;
}

void UICamera::OnEnable() {
  // Removing first prevents duplicates and moves a re-enabled camera to the back, where Main looks
  // first.
  Forget(this);
  Enabled().emplace_back(this);
}

void UICamera::OnDisable() { Forget(this); }
void UICamera::OnDestroy() { Forget(this); }

engine::Vec2 UICamera::screenSize() const {
  const auto& d = engine().device();
  return {static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}

engine::Vec2 UICamera::referenceSize() const {
  const float s = scale();
  const engine::Vec2 px = screenSize();
  // A 1080x1920 screen at scale 1.5 gives 720x1280; a scale of zero or less falls back to plain
  // pixels.
  return s > 0 ? engine::Vec2{px.x / s, px.y / s} : px;
}

engine::Vec3 UICamera::ScreenToWorld(engine::Vec2 screen) const {
  const engine::Vec2 px = screenSize();
  // On a 1080x1920 screen, (0, 0) becomes (-540, 960).
  return {screen.x - px.x * 0.5f, px.y * 0.5f - screen.y, 0};
}

engine::Vec2 UICamera::WorldToScreen(engine::Vec3 world) const {
  const engine::Vec2 px = screenSize();
  return {world.x + px.x * 0.5f, px.y * 0.5f - world.y};
}

engine::Rect UICamera::WorldScreenRect() const {
  const engine::Vec2 px = screenSize();
  return {-px.x * 0.5f, -px.y * 0.5f, px.x, px.y};
}

}  // namespace lectio::ui
