#pragma once
// Box touch area. Only objects with an active, enabled BoxCollider take pointer events; the
// input router finds them through the registry below.
#include <cstdint>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

class BoxCollider : public engine::Component, public WidgetSizedArea {
 public:
  // Centre and size in the object's local units; the depth (z) takes no part in hit tests.
  Vec3 center{};
  Vec3 size{};

  // Whether the world point (UI world: screen pixels from the centre, y up) lies in the box;
  // the edges count as inside.
  bool Contains(Vec3 worldPoint) const;
  // Fits the box to a rectangle of the object's local space (x, y: bottom-left corner).
  void SetLocalRect(const engine::Rect& r);
  // World-space rectangle of the box (the object has no rotation).
  engine::Rect WorldRect() const;
  // Follows a widget's rectangle (Widget::ResizeCollider); keeps the depth.
  void FitToWidget(Vec3 widgetCenter, Vec3 widgetSize) override;

  // Order of creation; among equal depths the newer touch area lies on top.
  uint64_t serial() const { return serial_; }

  // Active, enabled colliders of every engine, in no particular order.
  static const std::vector<BoxCollider*>& Active();

  BoxCollider();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  uint64_t serial_;
  bool listed_ = false;
};

}  // namespace lectio::ui
