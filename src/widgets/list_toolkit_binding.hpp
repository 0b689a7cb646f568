#pragma once
// The list's binding to the UI toolkit: the ScrollView and Panel on the list's own object, its
// Table, CenterOnChild and sizing Widget, read from the list's fields at every call so scene setup
// may change them after creation.
#include "widgets/list_toolkit.hpp"

namespace lectio {

class UIInfiniteScrollView;

class ListToolkitBinding : public ListToolkit {
 public:
  explicit ListToolkitBinding(UIInfiniteScrollView& list) : list_(list) {}

  ListMovement Movement() const override;
  bool HasClipping() const override;
  engine::Vec2 VisibleSize() const override;
  engine::Vec3 ClipCentreWorld() const override;
  engine::Vec3 CurrentMomentum() const override;
  float MomentumAmount() const override;
  void ClearDragAmount() override;
  void ResetPosition() override;
  void MoveRelative(engine::Vec3 delta) override;
  void SetDragHandlers(ListDragHandlers handlers) override;
  engine::GameObject* TableObject() const override;
  void RepositionTable() override;
  engine::GameObject* CentreObject() const override;
  void CentreOn(engine::GameObject* row) override;
  void SizeContent(int width, int height) override;
  bool IsRowVisible(engine::GameObject* row) const override;

 private:
  ui::ScrollView* scroll() const;
  ui::Panel* panel() const;
  UIInfiniteScrollView& list_;
};

}  // namespace lectio
