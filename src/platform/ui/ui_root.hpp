#pragma once
// Collects what every enabled UI camera's tree draws this frame, in draw order: cameras by
// depth, panels by depth (tree order among equals), widgets by depth inside their panel.
// Widgets under a camera without any panel are drawn first, as if by a panel of depth 0.
//
// Retained: a DrawTree walks the scene (and looks up panels and widgets by type) only when the
// scene's shape changed (Engine::structureRevision); otherwise a frame goes straight down its
// remembered list. Each widget's drawing is kept too and used again while the widget, its place
// on screen, its alpha and its clip stay as they were, so a frame refills only what changed.
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/ui/draw_list.hpp"

namespace lectio::ui {

class Panel;
class UIRect;
class Widget;

class DrawTree {
 public:
  // Clears `out` and fills it for the engine's current screen size.
  void Build(engine::Engine& engine, DrawList& out);
  // Walks of the scene so far, and widgets whose drawing was made afresh in the last Build.
  long walks() const { return walks_; }
  long refilled() const { return refilled_; }

 private:
  struct Entry {
    Widget* widget;
    std::vector<const UIRect*> alphas;  // whose alphas multiply into the widget's
  };
  struct Group {
    std::vector<const Panel*> panels;  // the panel and those around it (clips intersect); empty: none
    std::vector<Entry> widgets;
  };
  void Walk(engine::Engine& engine);

  std::vector<Group> groups_;
  const engine::Engine* engine_ = nullptr;
  uint64_t structure_ = 0;
  bool walked_ = false;
  long walks_ = 0, refilled_ = 0;
};

// A one-off list (no remembered walk).
void BuildDrawList(engine::Engine& engine, DrawList& out);

}  // namespace lectio::ui
