#pragma once
// Layout containers: a screen is a tree of LayoutNodes (rows, columns, stacks and leaves) whose
// sizes come from their content, anchored to the window by a LayoutRoot.
//
//  * Minimum size from content (Measure): a leaf from the label on its object (its text at its
//    font size; wrapped at the width it gets when the label wraps), or from its min/fixed size;
//    a container from its children, their spacing and its padding.
//  * Row (left to right) and Column (top to bottom) place their children with `spacing` between
//    them. A child with stretch 0 keeps its minimum; children with stretch > 0 share what is left
//    by their ratios. When even the minimums do not fit, every child gives up space in proportion
//    to its minimum (labels that shrink their font still fit). Across the axis a child fills its
//    parent (default) or sits at the start, centre or end; `maxSize` caps a child and centres it.
//  * Stack lays every child over the whole inner rectangle (a card's background and its content).
//  * Grid places its children in rows of `columns`, in order, `spacing` apart both ways. The
//    columns are equal, each at least as wide as the widest child; each row is as tall as its
//    tallest child and the rows share what is left by their children's largest stretch. A short
//    last row keeps the column width. When the minimums do not fit, columns and rows shrink alike;
//    `justify` places rows that do not stretch.
//  * Scroll is a leaf that holds a scroll view: its first child object with a ScrollView (the
//    view, which the scroll view moves, so the layout never places it by its content) gets the
//    node's rectangle less `clipInset` as its clip, and the view's first child widget (the
//    content, often a label that grows with its text) gets the width less the padding, its top
//    `padding.top` below the rectangle's. At a new size the view is scrolled the same share of the
//    way down its content (about the same place of a text wrapped again); another pass leaves
//    it where it is.
//  * Padding insets a container's children. Everything is in reference units (below the UI
//    camera), so margins scale with the UI scale like the rest.
//  * Arranging a node places its object (at the rectangle's point under its widget's pivot, or at
//    the centre when it has no widget) and sizes the widget on its object; child objects without
//    a node keep their own placement. `onResized` tells a node's owner its new size (a list that
//    must know its row height, a scroll panel's clip).
//  * LayoutRoot anchors a tree to the window's edges with inward offsets; an edge that is not
//    kept takes the minimum size and the opposite edge (or the centre). The bottom edge can sit on
//    top of another object while that object is active (a screen above the banner strip).
//  * Layout runs when something changed, not every frame: LayoutPass (an engine system) checks
//    each active root after the components ran and lays out again when the window size, a node
//    (MarkLayoutDirty), a node's visibility or a leaf label's text or font (Widget::changeCount)
//    changed since the last pass; drawing then sees the new layout.
//
// The builders in ui_build.hpp make screens read like their picture:
//   LayoutNode* screen = build::Column(e, "Screen", parent, 12)->Pad(24);
//   LayoutNode* header = build::Row(e, "Header", &screen->gameObject(), 8);
//   build::MakeButton(e, "btBook", &header->gameObject(), ...).node->Stretch(2);
//   build::Anchor(screen);  // the whole window
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"

namespace lectio::ui {

struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  static constexpr Insets All(float v) { return {v, v, v, v}; }
  static constexpr Insets Symmetric(float horizontal, float vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
};

enum class LayoutKind { Leaf, Row, Column, Stack, Scroll, Grid };
enum class LayoutAlign { Fill, Start, Center, End };

class LayoutNode : public engine::Component {
 public:
  LayoutKind kind = LayoutKind::Leaf;
  // Share of the space left along the parent's axis; 0 keeps the minimum.
  float stretch = 0;
  // Place across the parent's axis (Start: left / top).
  LayoutAlign cross = LayoutAlign::Fill;
  // Where the children of a row or column sit along its axis when none stretches (Fill = Start).
  LayoutAlign justify = LayoutAlign::Start;
  float spacing = 0;
  // Cells per row of a Grid.
  int columns = 1;
  Insets padding;
  // A Scroll node's clip leaves out this much of its rectangle.
  Insets clipInset;
  // At least this big; a fixed size (>= 0) replaces the content's size on that axis; a max size
  // (>= 0) caps what the node is given.
  engine::Vec2 minSize{0, 0};
  engine::Vec2 fixedSize{-1, -1};
  engine::Vec2 maxSize{-1, -1};
  // A leaf measures the label on its object unless this is off (the label then just follows).
  bool measureText = true;
  // A leaf's label that shrinks its font to fit still measures its text wrapped at the width it
  // gets (as one that grows with its text does): its natural height, which it gives up in
  // proportion when its parent cannot hold it.
  bool measureWrapped = false;
  // Leaves out of the parent's layout while false (the object stays where it is).
  bool participates = true;
  std::function<void(engine::Vec2 size)> onResized;

  // Chainable setters for builders.
  LayoutNode* Stretch(float s) {
    stretch = s;
    return Dirty();
  }
  LayoutNode* Cross(LayoutAlign a) {
    cross = a;
    return Dirty();
  }
  LayoutNode* Justify(LayoutAlign a) {
    justify = a;
    return Dirty();
  }
  LayoutNode* Spacing(float s) {
    spacing = s;
    return Dirty();
  }
  LayoutNode* Columns(int n) {
    columns = n > 0 ? n : 1;
    return Dirty();
  }
  LayoutNode* Pad(Insets p) {
    padding = p;
    return Dirty();
  }
  LayoutNode* Pad(float all) { return Pad(Insets::All(all)); }
  LayoutNode* ClipInset(Insets i) {
    clipInset = i;
    return Dirty();
  }
  LayoutNode* Min(float w, float h) {
    minSize = {w, h};
    return Dirty();
  }
  LayoutNode* Fixed(float w, float h) {
    fixedSize = {w, h};
    return Dirty();
  }
  LayoutNode* FixedWidth(float w) {
    fixedSize.x = w;
    return Dirty();
  }
  LayoutNode* FixedHeight(float h) {
    fixedSize.y = h;
    return Dirty();
  }
  LayoutNode* Max(float w, float h) {
    maxSize = {w, h};
    return Dirty();
  }
  LayoutNode* OnResized(std::function<void(engine::Vec2)> fn) {
    onResized = std::move(fn);
    return Dirty();
  }
  LayoutNode* MeasureWrapped(bool on = true) {
    measureWrapped = on;
    return Dirty();
  }

  // Smallest size this node can live with; `widthHint` (> 0) is the width it will get, for text
  // that wraps.
  engine::Vec2 Measure(float widthHint = -1) const;
  // Gives the node a rectangle in its parent object's local space (x, y: bottom-left corner) and
  // lays out its children inside it.
  void Arrange(const engine::Rect& rect);
  // Sizes the node's widget to `size` and lays out its children inside, leaving the object where
  // it is: the top of a layout inside something that places the object itself (a list's row).
  void Fit(engine::Vec2 size);
  // The rectangle last given, in the parent object's local space.
  const engine::Rect& rect() const { return rect_; }
  // The children that take part: active child objects with an enabled, participating node.
  std::vector<LayoutNode*> Children() const;
  // The node of the parent object, if any.
  LayoutNode* parentNode() const;
  // Asks for a layout before the next draw.
  void MarkLayoutDirty() { Dirty(); }
  uint64_t revision() const { return revision_; }

 private:
  LayoutNode* Dirty() {
    ++revision_;
    MarkSceneChanged();
    return this;
  }
  engine::Vec2 MeasureContent(float widthHint) const;
  void ArrangeChildren(const engine::Rect& inner);
  void ArrangeScroll(float width, float height);
  void ArrangeGrid(const engine::Rect& inner);

  engine::Rect rect_{};
  engine::Vec2 lastSize_{-1, -1};
  uint64_t revision_ = 0;
  // Text measurement cache of a leaf label.
  mutable std::string measuredText_;
  mutable int measuredFont_ = -1;
  mutable float measuredWidth_ = -2;
  mutable engine::Vec2 measured_{};
};

// Anchors the LayoutNode on the same object to the window. Needs a LayoutNode on its object.
class LayoutRoot : public engine::Component {
 public:
  // Edges kept to the window's (with `offsets` inwards); a free edge follows the minimum size.
  bool left = true, top = true, right = true, bottom = true;
  Insets offsets;
  // The bottom edge sits on this object's top (its widgets' bounds) while it is active.
  engine::Ref<engine::GameObject> above;

  LayoutRoot* Edges(bool l, bool t, bool r, bool b) {
    left = l, top = t, right = r, bottom = b;
    return this;
  }
  LayoutRoot* Offsets(Insets o) {
    offsets = o;
    return this;
  }
  LayoutRoot* Above(engine::GameObject* obj) {
    above = obj;
    return this;
  }

  // Lays the tree out now for the current window.
  void LayoutNow();
  // Something the layout depends on changed since the last LayoutNow.
  bool NeedsLayout() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Enabled roots of every engine.
  static const std::vector<LayoutRoot*>& All();

 private:
  uint64_t Signature() const;
  engine::Rect WindowRect() const;

  uint64_t signature_ = 0;
  bool laidOut_ = false;
  bool listed_ = false;
};

// Lays out the roots of one engine that need it, once a frame after the components ran.
class LayoutPass : public engine::System {
 public:
  explicit LayoutPass(engine::Engine& engine);
  ~LayoutPass() override;
  LayoutPass(const LayoutPass&) = delete;
  LayoutPass& operator=(const LayoutPass&) = delete;

  // Lays out every active root of the engine that needs it.
  static void Run(engine::Engine& engine);
  // Skipped while nothing in the scene changed since the last pass (the window at rest).
  void PostLateUpdate() override;

 private:
  engine::Engine& engine_;
  uint64_t seenRevision_ = 0;
  int seenWidth_ = -1, seenHeight_ = -1;
};

// Bounds problems of a laid-out tree, for tests: sibling controls in a row or column that
// overlap, nodes that leave their parent or the window, and labels whose text does not fit
// their rectangle. Uses each node's widget where it has one (its own bounds), else its
// rectangle. One line per problem, naming the objects by path; empty when all is well.
// `tolerance` is in reference units, and never less than one pixel on screen.
std::vector<std::string> CheckLayoutBounds(const engine::GameObject& root, float tolerance = 0.5f);

}  // namespace lectio::ui
