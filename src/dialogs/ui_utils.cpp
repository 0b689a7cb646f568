#include "dialogs/ui_utils.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/input_router.hpp"

namespace lectio {
namespace {
engine::Ref<UIUtils> g_instance;
}  // namespace

UIUtils* UIUtils::Inst() {
  if (!g_instance && engine::Engine::HasCurrent()) g_instance = engine::Engine::Current().FindObjectOfType<UIUtils>();
  return g_instance.get();
}

bool UIUtils::CheckButtonClickTime(float interval) {
  const auto& time = engine::Engine::Current().time();
  const float now = static_cast<float>(time.time);
  if (_lastButtonClickCheckTime != 0 && now - _lastButtonClickCheckTime < time.timeScale * interval) return false;
  _lastButtonClickCheckTime = now;
  return true;
}

bool UIToolkitUtils::IsHit() {
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  const engine::GameObject* hovered = router ? router->hoveredObject() : nullptr;
  return hovered && hovered->layer() == ui::NameToLayer("GUI");
}

}  // namespace lectio
