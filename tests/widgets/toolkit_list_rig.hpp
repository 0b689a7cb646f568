#pragma once
// A list on the real toolkit, set up as a screen's scene does: a clipping Panel with a ScrollView
// on the list's object, a Table with a CenterOnChild below it, rows that forward drags.
#include <algorithm>
#include <memory>
#include <vector>

#include "fake_list_toolkit.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/center_on_child.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table.hpp"
#include "row_probe.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio::testing {

// The reader's pager: one row visible (the clip one unit taller, rounded to an even size by the
// toolkit), a pool of three.
struct ToolkitPager {
  engine::Engine engine;
  ui::ScrollView* scroll = nullptr;
  ui::Panel* panel = nullptr;
  UIInfiniteScrollView* list = nullptr;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();

  // `extra` adds components to each row object.
  explicit ToolkitPager(float rowHeight = 100, std::function<void(engine::GameObject*)> extra = {}) {
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject* root = engine.CreateObject("list");
    panel = root->AddComponent<ui::Panel>();
    panel->clipping = ui::Clipping::SoftClip;
    panel->SetBaseClipRegion({0, 0, 500, rowHeight + 1});
    scroll = root->AddComponent<ui::ScrollView>();
    scroll->movement = ui::ScrollView::Movement::Vertical;
    engine::GameObject* tableObj = engine.CreateObject("table", root);
    auto* table = tableObj->AddComponent<ui::Table>();
    table->columns = 1;
    table->pivot = ui::Pivot::Top;
    auto* centre = tableObj->AddComponent<ui::CenterOnChild>();
    list = root->AddComponent<UIInfiniteScrollView>();
    list->table = table;
    list->centOnChild = centre;
    list->itemWidth = 500;
    list->itemHeight = rowHeight;
    auto j = journal;
    list->itemPrefab = [j, extra](engine::Engine& e, engine::GameObject* parent) {
      return MakeRow(e, parent, [j, extra](engine::GameObject* g) {
        g->AddComponent<ui::DragScrollView>();
        g->AddComponent<RowProbe>(j);
        if (extra) extra(g);
      });
    };
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  std::vector<int> SortedPool() const {
    std::vector<int> out;
    for (int i = 0; i < list->poolSize(); ++i) out.push_back(list->ItemInSlot(i)->itemDataIndex);
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace lectio::testing
