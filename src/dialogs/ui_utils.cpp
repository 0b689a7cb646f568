/*
 * Helpers that dialogs and screens share, from click timing and slider movement to a pointer test
 * and an opening pulse. The click check keeps one static timestamp, so a click accepted for one
 * caller also holds back the others.
 */
#include "dialogs/ui_utils.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/tween.hpp"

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
  // The interval is stretched by the time scale: at scale 2, an interval of 0.5 needs 1.0 of
  // engine time. A refused click leaves the timestamp alone, so fast clicking can't prolong the
  // wait.
  if (_lastButtonClickCheckTime != 0 && now - _lastButtonClickCheckTime < time.timeScale * interval) return false;
  _lastButtonClickCheckTime = now;
  return true;
}

engine::Routine UIUtils::Animate_SliderUpdate(engine::Ref<ui::Slider> slider, float startValue, float endValue) {
  float t = 0;
  for (;;) {
    // Doubling the frame time brings t to 1 after 0.5 s; at 0.25 s a move from 10 to 20 stands at
    // 15.
    t += engine::Engine::Current().time().deltaTime * 2;
    const float k = std::clamp(t, 0.0f, 1.0f);
    if (slider) slider->SetValue(startValue + (endValue - startValue) * k);
    co_await engine::NextFrame{};
    if (t >= 1) co_return;
  }
}

bool UIToolkitUtils::IsHit() {
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  const engine::GameObject* hovered = router ? router->hoveredObject() : nullptr;
  return hovered && hovered->layer() == ui::NameToLayer("GUI");
}

void UIToolkitUtils::DialogTweenScale(engine::GameObject* dialog) {
  if (!dialog) return;
  ui::TweenScale* tween = ui::TweenScale::Begin(dialog, 0.3f, engine::Vec3::One());
  tween->from = engine::Vec3::One();
  tween->to = {1.05f, 1.05f, 1.05f};
  // Swells to the end scale halfway and returns: the curve's value blends from -> to.
  tween->animationCurve = ui::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
}

}  // namespace lectio
