#include "platform/ui/ui_root.hpp"

#include <algorithm>

#include "platform/ui/panel.hpp"
#include "platform/ui/text/glyph_cache.hpp"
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

struct Group {
  const Panel* panel;  // null: the widgets no panel owns
  int depth;
};

void DrawWidgets(const std::vector<Widget*>& widgets, const ScreenRect& view, DrawList& out) {
  for (Widget* w : widgets) {
    const float a = w->finalAlpha();
    if (a <= 0) continue;
    w->UpdateLayout();
    const auto c = w->worldCorners();
    const engine::Rect world{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::abs(c[2].x - c[0].x),
                             std::abs(c[2].y - c[0].y)};
    const ScreenRect r = out.WorldToScreen(world);
    // Touching the view's edge still counts (zero-size widgets draw nothing anyway).
    if (r.x > view.x + view.w || r.x + r.w < view.x || r.y > view.y + view.h || r.y + r.h < view.y) continue;
    w->Fill(out, a);
  }
}

}  // namespace

void BuildDrawList(engine::Engine& engine, DrawList& out) {
  text::GlyphCache::Get().TrimIfFull();
  out.Clear();
  const auto& d = engine.device();
  out.SetScreen(static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight));
  const ScreenRect screen{0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};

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
    std::vector<Group> groups;
    groups.push_back({nullptr, 0});
    for (Panel* p : panels) {
      if (p->isActiveAndEnabled()) groups.push_back({p, p->depth});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.depth < b.depth; });
    for (const Group& g : groups) {
      widgets.clear();
      ScreenRect view = screen;
      if (g.panel) {
        engine::Rect clip;
        if (g.panel->GetWorldClip(&clip)) {
          view = view.Intersect(out.WorldToScreen(clip));
          if (view.w <= 0 || view.h <= 0) continue;
          out.SetClip(&view);
        } else {
          out.SetClip(nullptr);
        }
        widgets = g.panel->CollectWidgets();
      } else {
        out.SetClip(nullptr);
        CollectUnpanelled(&cam->gameObject(), widgets);
        std::stable_sort(widgets.begin(), widgets.end(),
                         [](const Widget* a, const Widget* b) { return a->depth() < b->depth(); });
      }
      DrawWidgets(widgets, view, out);
    }
  }
  out.SetClip(nullptr);
}

}  // namespace lectio::ui
