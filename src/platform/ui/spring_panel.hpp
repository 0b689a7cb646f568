#pragma once
// Springs a panel's object towards a local position, moving the clip offset the other way so
// the clip stays where it is on screen (as a scroll view does).
#include <functional>

#include "platform/engine/game_object.hpp"

namespace lectio::ui {

class SpringPanel : public engine::Component {
 public:
  engine::Vec3 target{};
  float strength = 10;
  // Called once when the target is reached (and the spring switches itself off).
  std::function<void()> onFinished;

  // Starts (or retargets) the spring on `go`, adding the component when needed. Clears
  // onFinished; set it on the result.
  static SpringPanel* Begin(engine::GameObject* go, engine::Vec3 pos, float strength);

  void Update() override;
};

}  // namespace lectio::ui
