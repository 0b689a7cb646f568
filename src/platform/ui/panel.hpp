#pragma once
// Panels draw the widgets below them (down to the next panel) and may clip them to a rectangle.
//
// Clip region: baseClipRegion is (centre x, centre y, width, height) in the panel object's local
// space; clipOffset shifts it. A scroll view moves content by moving the panel object's
// localPosition by d and the clip offset by -d, so the clip stays put on screen while the
// widgets below move: finalClipRegion = baseClipRegion with clipOffset added to its centre.
#include <array>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

enum class Clipping {
  None,                  // draws everything; the view is the screen
  SoftClip,              // clips to the final clip region (hard edges; softness is kept, unused)
  ConstrainButDontClip,  // has a region for scroll bounds but does not clip drawing
};

class Panel : public UIRect {
 public:
  // The nearest panel on `obj` or an ancestor; null when none.
  static Panel* Find(const engine::GameObject* obj);

  int depth = 0;
  Clipping clipping = Clipping::None;
  engine::Vec2 clipSoftness{};

  bool hasClipping() const { return clipping == Clipping::SoftClip; }
  // Clipping or ConstrainButDontClip: the region is meaningful for scroll bounds.
  bool hasRegion() const { return clipping != Clipping::None; }

  Vec4 baseClipRegion() const { return baseClip_; }
  // Sizes are rounded to whole numbers and then down to even ones, at least 2.
  void SetBaseClipRegion(Vec4 region);
  engine::Vec2 clipOffset() const { return clipOffset_; }
  void SetClipOffset(engine::Vec2 offset);
  // Base region shifted by the clip offset; without a region, the screen in local units.
  Vec4 finalClipRegion() const;
  // Width and height of the final clip region (the screen's without a region).
  engine::Vec2 GetViewSize() const;

  // Corners of the final clip region (local / world, see UIRect).
  std::array<engine::Vec3, 4> localCorners() const override;

  // Visibility test of one widget against this panel and every enclosing clipping panel: the
  // widget counts as visible unless its bounding rectangle lies wholly beyond an edge of a clip
  // (touching counts as visible). Panels without clipping pass everything.
  bool IsVisible(const Widget& w) const;
  // The same for a rectangle given by four world corners.
  bool IsVisible(const std::array<engine::Vec3, 4>& worldCorners) const;

  // The enclosing panel above this one (on an ancestor object).
  Panel* parentPanel() const;
  // Own alpha times every enclosing panel's.
  float finalPanelAlpha() const;
  // World rectangle that drawing is clipped to (this and all enclosing clips intersected);
  // false when nothing clips.
  bool GetWorldClip(engine::Rect* out) const;
  // The same for a chain of panels found before (this one and those around it, inner first).
  static bool WorldClipOf(const std::vector<const Panel*>& chain, engine::Rect* out);
  // This panel and every enclosing one, inner first.
  std::vector<const Panel*> chain() const;

  // Widgets this panel draws (active, enabled, nearest panel is this), in draw order.
  std::vector<Widget*> CollectWidgets() const;

 private:
  Vec4 baseClip_{0, 0, 300, 200};
  engine::Vec2 clipOffset_{};
};

}  // namespace lectio::ui
