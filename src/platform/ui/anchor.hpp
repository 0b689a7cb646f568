#pragma once
// Keeps its object at a side, corner or the centre of the screen, plus an offset, as the screen
// changes size. Works in world space (screen pixels), so it suits objects below the UI camera.
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio::ui {

class Anchor : public engine::Component {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

  // The camera whose screen is used; the main UI camera when unset.
  engine::Ref<UICamera> uiCamera;
  Side side = Side::Center;
  // Offsets as a fraction of the screen size and in reference units (times the camera's scale).
  engine::Vec2 relativeOffset{};
  engine::Vec2 offset{};
  // Place once at start instead of every frame.
  bool runOnlyOnce = false;

  void Reposition();
  void Start() override { Reposition(); }
  void Update() override {
    if (!runOnlyOnce) Reposition();
  }
};

inline void Anchor::Reposition() {
  UICamera* cam = uiCamera ? uiCamera.get() : UICamera::Main();
  engine::Rect screen;
  float scale = 1;
  if (cam) {
    screen = cam->WorldScreenRect();
    scale = cam->scale();
  } else {
    const auto& d = engine().device();
    screen = {-d.screenWidth * 0.5f, -d.screenHeight * 0.5f, static_cast<float>(d.screenWidth),
              static_cast<float>(d.screenHeight)};
  }
  float fx = 0.5f, fy = 0.5f;
  switch (side) {
    case Side::BottomLeft: fx = 0, fy = 0; break;
    case Side::Left: fx = 0; break;
    case Side::TopLeft: fx = 0, fy = 1; break;
    case Side::Top: fy = 1; break;
    case Side::TopRight: fx = 1, fy = 1; break;
    case Side::Right: fx = 1; break;
    case Side::BottomRight: fx = 1, fy = 0; break;
    case Side::Bottom: fy = 0; break;
    case Side::Center: break;
  }
  const float x = screen.x + screen.width * (fx + relativeOffset.x) + offset.x * scale;
  const float y = screen.y + screen.height * (fy + relativeOffset.y) + offset.y * scale;
  engine::GameObject& go = gameObject();
  go.SetWorldPosition({x, y, go.worldPosition().z});
}

}  // namespace lectio::ui
