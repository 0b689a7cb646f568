#pragma once
// Small helpers of the screens: a click debounce shared by every button that uses it, a slider
// animation, the hit test and the dialog open effect, and the touch-effect argument records.
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/routine.hpp"

namespace lectio {

namespace ui {
class Slider;
}

class UIUtils : public engine::Component {
 public:
  static constexpr int MAX_UI_TOUCH_FX_COUNT = 4;
  static constexpr float UI_FX_Z_POS = -1.9f;

  // Engine time of the last accepted click; 0 while none was accepted.
  static inline float _lastButtonClickCheckTime = 0;

  // The UIUtils of the loaded scene, found on first use; null without a log line when absent.
  static UIUtils* Inst();

  // True when a click may pass: the first one always, then one per `interval` scaled seconds.
  static bool CheckButtonClickTime(float interval);
  // Moves the slider's value from start to end over about half a second.
  static engine::Routine Animate_SliderUpdate(engine::Ref<ui::Slider> slider, float startValue, float endValue);
};

class UIToolkitUtils {
 public:
  // Something is under the pointer and it lies on the layer named "GUI".
  static bool IsHit();
  // The open effect: a 0.3 s swell to 1.05 and back.
  static void DialogTweenScale(engine::GameObject* dialog);
};

struct UI_FX_Args {
  std::vector<engine::Ref<engine::GameObject>> _objList;
  explicit UI_FX_Args(std::vector<engine::Ref<engine::GameObject>> objList) : _objList(std::move(objList)) {}
  virtual ~UI_FX_Args() = default;
};

struct UI_FX_Args_forcePos : UI_FX_Args {
  engine::Vec3 _pos;
  UI_FX_Args_forcePos(engine::Vec3 pos, std::vector<engine::Ref<engine::GameObject>> objList)
      : UI_FX_Args(std::move(objList)), _pos(pos) {}
};

struct UI_FX_Args_updatePos : UI_FX_Args {
  engine::Ref<engine::GameObject> _trans;
  engine::Vec3 _posOffset;
  UI_FX_Args_updatePos(engine::Vec3 posOffset, engine::GameObject* trans,
                       std::vector<engine::Ref<engine::GameObject>> objList)
      : UI_FX_Args(std::move(objList)), _trans(trans), _posOffset(posOffset) {}
};

}  // namespace lectio
