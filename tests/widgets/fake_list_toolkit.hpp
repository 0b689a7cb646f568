#pragma once
// A list binding made of plain geometry: the panel sits at the list object's origin with a clip
// rectangle centred on it, the content (the table) moves under it, each row's widget is one data
// row centred on the row object. Centring on a row snaps at once. Shared by the tests and the benchmark.
#include <memory>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/widget.hpp"
#include "widgets/list_toolkit.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio::testing {

class FakeListToolkit : public ListToolkit {
 public:
  FakeListToolkit(engine::GameObject* panel, engine::GameObject* table, float viewW, float viewH,
                  ListMovement movement = ListMovement::Vertical)
      : panel_(panel), table_(table), w_(viewW), h_(viewH), movement_(movement) {}

  // Row size used by the visibility test (the list's row size).
  void SetRowSize(float w, float h) {
    rowW_ = w;
    rowH_ = h;
  }

  ListMovement Movement() const override { return movement_; }
  bool HasClipping() const override { return clipping_; }
  engine::Vec2 VisibleSize() const override { return {w_, h_}; }
  engine::Vec3 ClipCentreWorld() const override { return panel_->worldPosition(); }
  engine::Vec3 CurrentMomentum() const override { return momentum_; }
  float MomentumAmount() const override { return 35.0f; }
  void ClearDragAmount() override { table_->SetLocalPosition(TopLeft()); }
  void ResetPosition() override {
    ++resets;
    table_->SetLocalPosition(TopLeft());
  }
  void MoveRelative(engine::Vec3 d) override { table_->SetLocalPosition(table_->localPosition() + d); }
  void SetDragHandlers(ListDragHandlers h) override {
    handlers = std::move(h);
    ++handlerInstalls;
  }
  engine::GameObject* TableObject() const override { return table_; }
  void RepositionTable() override {}
  engine::GameObject* CentreObject() const override { return table_; }
  void CentreOn(engine::GameObject* row) override {
    ++centreCalls;
    lastCentred = row;
    if (!row) return;  // no target: the content stays where it is
    engine::Vec3 d = panel_->worldPosition() - row->worldPosition();
    if (movement_ == ListMovement::Horizontal) d.y = 0;
    else d.x = 0;
    d.z = 0;
    MoveRelative(d);
  }
  void SizeContent(int width, int height) override {
    contentW = width;
    contentH = height;
  }
  bool IsRowVisible(engine::GameObject* row) const override {
    ++visibilityTests;
    engine::Vec3 p = panel_->InverseTransformPoint(row->worldPosition());
    float l = p.x - rowW_ / 2, r = p.x + rowW_ / 2, b = p.y - rowH_ / 2, t = p.y + rowH_ / 2;
    return !(r < -w_ / 2 || t < -h_ / 2 || l > w_ / 2 || b > h_ / 2);
  }

  // A drag step: the content moves by `d` and the panel reports momentum this frame.
  void Drag(engine::Vec3 d) {
    MoveRelative(d);
    momentum_ = d;
  }
  void Rest() { momentum_ = {}; }
  void SetClipping(bool on) { clipping_ = on; }

  // How far the content has moved from its start, in panel units (positive: scrolled on).
  float ScrolledBy() const {
    engine::Vec3 p = table_->localPosition() - TopLeft();
    return movement_ == ListMovement::Horizontal ? -p.x : p.y;
  }

  ListDragHandlers handlers;
  int handlerInstalls = 0;
  int centreCalls = 0;
  int resets = 0;
  engine::GameObject* lastCentred = nullptr;
  int contentW = 0, contentH = 0;
  mutable long visibilityTests = 0;

 private:
  // The content's start edge at the view's start edge, centred across the list's direction.
  engine::Vec3 TopLeft() const {
    return movement_ == ListMovement::Horizontal ? engine::Vec3{-w_ / 2, 0, 0} : engine::Vec3{0, h_ / 2, 0};
  }
  engine::GameObject* panel_;
  engine::GameObject* table_;
  float w_, h_;
  float rowW_ = 0, rowH_ = 0;
  ListMovement movement_;
  engine::Vec3 momentum_{};
  bool clipping_ = true;
};

// A list with its panel, table and row template, as a screen's scene setup builds it.
inline engine::GameObject* MakeRow(engine::Engine& e, engine::GameObject* parent,
                                   const std::function<void(engine::GameObject*)>& extra = {}) {
  engine::GameObject* g = e.CreateObject("row", parent);
  g->AddComponent<ui::Widget>();
  g->AddComponent<ui::BoxCollider>();
  engine::GameObject* text = e.CreateObject("label", g);
  auto* item = g->AddComponent<UIInfiniteScrollItem>();
  item->label = text->AddComponent<ui::Label>();
  if (extra) extra(g);
  return g;
}

struct ListRig {
  engine::Engine engine;
  engine::GameObject* root = nullptr;
  engine::GameObject* table = nullptr;
  UIInfiniteScrollView* list = nullptr;
  FakeListToolkit* tk = nullptr;

  // Row objects carry a widget, a touch area, a diagnostic label and UIInfiniteScrollItem; `row`
  // adds the screen's own components.
  ListRig(float viewW, float viewH, float itemW, float itemH, ListMovement movement = ListMovement::Vertical,
          std::function<void(engine::GameObject*)> row = {}, bool enableLog = false, bool withPrefab = true) {
    engine::Engine::BuildBatch batch(engine);
    root = engine.CreateObject("list");
    table = engine.CreateObject("table", root);
    list = root->AddComponent<UIInfiniteScrollView>();
    list->itemWidth = itemW;
    list->itemHeight = itemH;
    list->enableLog = enableLog;
    if (withPrefab) {
      list->itemPrefab = [row](engine::Engine& e, engine::GameObject* parent) { return MakeRow(e, parent, row); };
    }
    auto fake = std::make_unique<FakeListToolkit>(root, table, viewW, viewH, movement);
    fake->SetRowSize(itemW, itemH);
    tk = fake.get();
    list->SetToolkit(std::move(fake));
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  // Data rows shown by the active row objects of slots 0, 1, ...
  std::vector<int> Pool() const {
    std::vector<int> out;
    for (int i = 0; i < list->poolSize(); ++i) {
      UIInfiniteScrollItem* it = list->ItemInSlot(i);
      if (it && it->gameObject().activeSelf()) out.push_back(it->itemDataIndex);
    }
    return out;
  }
};

}  // namespace lectio::testing
