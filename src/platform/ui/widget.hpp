#pragma once
// Widgets: rectangles in their object's local space (reference units) with a pivot, a depth and
// a colour. UIRect is what widgets and panels share: alpha that multiplies down the tree and the
// four corners. Corner order everywhere: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
#include "platform/ui/draw_list.hpp"

namespace lectio::ui {

class Panel;
class DrawTree;

// x, y: centre; z, w: width, height (clip regions).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Pivot as a fraction of the size: (0, 0) bottom-left, (1, 1) top-right.
engine::Vec2 PivotOffset(Pivot p);

// Touch areas that follow their widget's rectangle implement this (the box collider does).
class WidgetSizedArea {
 public:
  virtual ~WidgetSizedArea() = default;
  // Centre and size of the widget in its object's local space; z of size is kept by the area.
  virtual void FitToWidget(engine::Vec3 center, engine::Vec3 size) = 0;
};

class UIRect : public engine::Component {
 public:
  float alpha() const { return alpha_; }
  virtual void SetAlpha(float a);
  // Own alpha times that of the nearest enclosing rect (widget or panel).
  float finalAlpha() const;
  // Corners in the object's local space and in world space.
  virtual std::array<engine::Vec3, 4> localCorners() const = 0;
  std::array<engine::Vec3, 4> worldCorners() const;
  // The nearest UIRect on an ancestor object (not this object).
  UIRect* parentRect() const;

 protected:
  float alpha_ = 1;
};

class Widget : public UIRect {
 public:
  static constexpr int kMinSize = 2;

  // Both bring derived state up to date first (a label's height may follow its text).
  int width() const;
  int height() const;
  // Sizes are whole numbers (truncated), at least kMinSize.
  virtual void SetWidth(int w);
  virtual void SetHeight(int h);
  void SetDimensions(int w, int h);
  engine::Vec2 localSize() const { return {static_cast<float>(width()), static_cast<float>(height())}; }

  Pivot pivot() const { return pivot_; }
  // Changes the pivot keeping the pivot point where it is (the rectangle moves).
  void SetPivot(Pivot p) {
    pivot_ = p;
    MarkAsChanged();
  }
  engine::Vec2 pivotOffset() const { return PivotOffset(pivot_); }

  int depth() const { return depth_; }
  void SetDepth(int d);

  engine::Color color() const { return color_; }
  void SetColor(engine::Color c);
  void SetAlpha(float a) override;

  std::array<engine::Vec3, 4> localCorners() const override;
  // Centre of the rectangle in local space.
  engine::Vec3 localCenter() const;

  // The panel that draws this widget: the nearest Panel on this object or an ancestor.
  Panel* panel() const;
  // Inside the clip of every enclosing clipping panel (edges touching count as inside).
  bool isVisible() const;

  // Draw order: panel depth, then widget depth, then tree order. True when this draws later.
  bool DrawsAbove(const Widget& other) const;

  // Touch areas on this object follow the widget's rectangle after every size change.
  bool autoResizeBoxCollider = false;
  // Fits every WidgetSizedArea on this object to the rectangle now.
  void ResizeCollider();

  // Changes that affect drawing or size; labels re-layout on the next query. Setters call it;
  // code that changes a widget's public drawing fields (a sprite's border, say) calls it too,
  // or the change shows only with the next redraw.
  virtual void MarkAsChanged();
  // Counts MarkAsChanged calls; the renderer and layout caches compare it.
  uint64_t changeCount() const { return changes_; }
  // Everything of the widget's own that its drawing depends on, as one number: what was drawn
  // is used again while it (and the widget's place, alpha and clip) stays. Widgets with public
  // drawing fields mix them in.
  virtual uint64_t drawState() const { return changes_; }

  // Adds this widget's drawing in screen pixels; `alpha` is the final alpha. Depends only on the
  // widget's own state (drawState), its place on screen, `alpha` and the list's clip.
  virtual void Fill(DrawList& out, float alpha);
  // Brings derived state up to date before drawing or hit tests (labels lay out here).
  virtual void UpdateLayout() const {}

 protected:
  void OnDimensionsChanged();
  // Looks change, the size and layout do not (colour, alpha).
  void Repaint();

  void OnDisable() override;

  int width_ = 100, height_ = 100;
  Pivot pivot_ = Pivot::Center;
  int depth_ = 0;
  engine::Color color_{};
  uint64_t changes_ = 0;

 private:
  friend class DrawTree;
  // What the last Fill was made for, and what it added.
  struct DrawnAs {
    uint64_t state = 0;
    ScreenRect rect, view;
    float alpha = 0, screenW = 0, screenH = 0;
    uint64_t glyphs = 0, palette = 0;
    bool operator==(const DrawnAs&) const = default;
  };
  struct Drawn {
    DrawnAs as;
    std::vector<DrawCmd> commands;
    bool valid = false;
  } drawn_;
};

}  // namespace lectio::ui
