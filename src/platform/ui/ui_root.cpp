/*
 * Turns the widgets under one engine's UI cameras into a flat list of draw commands. Build has
 * Walk regroup the widgets when the engine or its structure revision differs from the last walk,
 * then goes down the groups in order, setting the clip and either appending a widget's stored
 * commands or calling Fill and storing what it added. Walk settles the draw order, so a new depth
 * takes effect only at the next walk, while alpha, place and clip are read in every Build. The
 * groups keep bare pointers between frames, relying on the revision to change when a widget or
 * panel goes away.
 */
#include "platform/ui/ui_root.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/panel.hpp"
#include "platform/ui/text/glyph_cache.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_camera.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {
namespace {

// Widgets under `g` that no panel owns (stops at objects with a panel).
void CollectUnpanelled(const engine::GameObject* g, std::vector<Widget*>& out) {
  if (g->GetComponent<Panel>()) return;
  for (auto& c : g->components()) {
    auto* w = dynamic_cast<Widget*>(c.get());
    if (w && w->isActiveAndEnabled()) out.push_back(w);
  }
  for (auto& ch : g->children()) {
    if (ch->activeSelf() && !ch->destroyed()) CollectUnpanelled(ch.get(), out);
  }
}

// The rects whose alphas make up UIRect::finalAlpha of `r`, in the same order.
void AlphaChain(const UIRect* r, std::vector<const UIRect*>& out) {
  for (; r; r = r->parentRect()) {
    out.push_back(r);
    // parentRect looks only at ancestors, so a panel beside a widget on the same object is added
    // here; `p != r` keeps a panel from counting twice. Alphas of 0.5 for the widget and 0.8 for
    // that panel give 0.4.
    if (auto* p = r->gameObject().GetComponent<Panel>(); p && p != r) out.push_back(p);
  }
}

}  // namespace

void DrawTree::Walk(engine::Engine& engine) {
  ++walks_;
  groups_.clear();
  std::vector<UICamera*> cameras;
  for (UICamera* cam : UICamera::All()) {
    if (&cam->engine() == &engine) cameras.push_back(cam);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->depth < b->depth; });

  std::vector<Panel*> panels;
  std::vector<Widget*> widgets;
  for (UICamera* cam : cameras) {
    panels.clear();
    cam->gameObject().GetComponentsInChildren<Panel>(panels);
    // The null entry stands for the widgets without a panel. It counts as depth 0 and goes in
    // first, so the stable sort puts it after a panel at -1 but ahead of one at 0.
    std::vector<const Panel*> order{nullptr};
    for (Panel* p : panels) {
      if (p->isActiveAndEnabled()) order.push_back(p);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Panel* a, const Panel* b) { return (a ? a->depth : 0) < (b ? b->depth : 0); });
    for (const Panel* panel : order) {
      Group g;
      if (panel) {
        g.panels = panel->chain();
        widgets = panel->CollectWidgets();
      } else {
        widgets.clear();
        CollectUnpanelled(&cam->gameObject(), widgets);
        std::stable_sort(widgets.begin(), widgets.end(),
                         [](const Widget* a, const Widget* b) { return a->depth() < b->depth(); });
      }
      for (Widget* w : widgets) {
        Entry e{w, {}};
        AlphaChain(w, e.alphas);
        g.widgets.push_back(std::move(e));
      }
      groups_.push_back(std::move(g));
    }
  }
}

void DrawTree::Build(engine::Engine& engine, DrawList& out) {
  // Trimming comes first, so that the generation read next, which goes into each widget's key
  // below, is the one after it.
  text::GlyphCache::Get().TrimIfFull();
  const uint64_t glyphs = text::GlyphCache::Get().generation();
  if (!walked_ || engine_ != &engine || structure_ != engine.structureRevision()) {
    Walk(engine);
    engine_ = &engine;
    walked_ = true;
    // Taken after the walk: looking things up may lay labels out, which changes nothing's shape.
    structure_ = engine.structureRevision();
  }
  refilled_ = 0;
  out.Clear();
  const auto& d = engine.device();
  out.SetScreen(static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight));
  const ScreenRect screen{0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};

  for (const Group& g : groups_) {
    ScreenRect view = screen;
    engine::Rect clip;
    if (!g.panels.empty() && Panel::WorldClipOf(g.panels, &clip)) {
      view = view.Intersect(out.WorldToScreen(clip));
      if (view.w <= 0 || view.h <= 0) continue;
      out.SetClip(&view);
    } else {
      out.SetClip(nullptr);
    }
    for (const Entry& e : g.widgets) {
      float a = 1;
      for (const UIRect* r : e.alphas) a *= r->alpha();
      if (a <= 0) continue;
      Widget* w = e.widget;
      // Layout can change a label's height, so it has to run before the corners are read.
      w->UpdateLayout();
      const auto c = w->worldCorners();
      const engine::Rect world{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::abs(c[2].x - c[0].x),
                               std::abs(c[2].y - c[0].y)};
      const ScreenRect r = out.WorldToScreen(world);
      // Touching the view's edge still counts (zero-size widgets draw nothing anyway).
      if (r.x > view.x + view.w || r.x + r.w < view.x || r.y > view.y + view.h || r.y + r.h < view.y) continue;
      // The same widget at the same place, alpha and clip draws what it drew last time.
      const Widget::DrawnAs as{w->drawState(),   r, view, a, out.screenWidth(), out.screenHeight(), glyphs,
                               PaletteRevision()};
      // The key also holds the screen size, glyph generation and palette revision, so a change in
      // any of them refills the widget. `valid` keeps one that was never filled from matching by
      // its default values.
      if (w->drawn_.as == as && w->drawn_.valid) {
        out.Append(w->drawn_.commands);
        continue;
      }
      ++refilled_;
      // Fill must only append: whatever follows this index is stored as the widget's own. With 40
      // commands before and 43 after, the last three are kept.
      const size_t from = out.commands().size();
      w->Fill(out, a);
      w->drawn_.commands.assign(out.commands().begin() + static_cast<ptrdiff_t>(from), out.commands().end());
      w->drawn_.as = as;
      w->drawn_.valid = true;
    }
  }
  out.SetClip(nullptr);
}

// The new tree has to walk the scene, but drawings stored on the widgets by earlier builds are
// still used again.
void BuildDrawList(engine::Engine& engine, DrawList& out) {
  DrawTree tree;
  tree.Build(engine, out);
}

}  // namespace lectio::ui
