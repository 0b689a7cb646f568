#pragma once
// The UI camera: the root of a UI tree.
//
// Coordinate contract of the whole toolkit (widgets, panels, colliders, scroll views):
//  * The camera's GameObject is the root of the UI tree and sits at the world origin. Its
//    localScale is the UI scale (screen pixels per reference unit; the shell sets it from
//    Config.GetResizeScale). Reference layouts are 720x1280 portrait, 1280x720 landscape.
//  * World space = screen pixels, origin at the screen centre, y up. Window/pointer pixels
//    (origin top-left, y down) convert with ScreenToWorld / WorldToScreen.
//  * Below the camera everything is in local (reference) units: widget sizes, positions,
//    clip regions, label font sizes. Only uniform scale and translation are used (no rotation),
//    so a local rectangle maps to an axis-aligned world rectangle.
//  * Drawing order: panels by depth (then tree order), widgets inside a panel by depth (then
//    tree order). Widget::DrawsAbove gives the same order for hit tests.
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"

namespace lectio::ui {

class UICamera : public engine::Component {
 public:
  // The camera most recently enabled that is still enabled and active; null when none.
  static UICamera* Main();
  // Every enabled camera, in enabling order.
  static std::vector<UICamera*> All();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // UI scale: screen pixels per reference unit.
  float scale() const { return gameObject().localScale().x; }
  // Screen size in pixels (the engine device's screen).
  engine::Vec2 screenSize() const;
  // The screen in reference units.
  engine::Vec2 referenceSize() const;

  // Window pixels (origin top-left, y down) <-> world (origin screen centre, y up).
  engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;
  engine::Vec2 WorldToScreen(engine::Vec3 world) const;
  // The screen rectangle in world space.
  engine::Rect WorldScreenRect() const;

  // Lower values draw first when several cameras exist.
  int depth = 0;
};

}  // namespace lectio::ui
