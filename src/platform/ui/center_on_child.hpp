#pragma once
// Snaps a scroll view so that one child of this object sits at the centre of the view: on
// release and while the content glides, the child nearest to where the glide will end is chosen
// and the panel springs to it. Sits on the object whose children are the items (a table's).
#include <functional>

#include "platform/engine/game_object.hpp"

namespace lectio::ui {

class ScrollView;

class CenterOnChild : public engine::Component {
 public:
  float springStrength = 8;
  // Passed to the spring: called when the centring movement has ended.
  std::function<void()> onFinished;
  // Called at every centring with the chosen child (null when there is none).
  std::function<void(engine::GameObject*)> onCenter;

  engine::GameObject* centeredObject() const { return centered_.get(); }
  ScrollView* scrollView();

  // Picks the active child nearest to the view's centre (shifted back by the momentum that is
  // still to come) and centres it. Earlier children win ties.
  void Recenter();
  // Centres `target` (a child, or anything below the scroll view); null only clears the
  // centred object and notifies.
  void CenterOn(engine::GameObject* target);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void CenterOn(engine::GameObject* target, engine::Vec3 panelCenter);
  engine::Ref<ScrollView> scrollView_;
  engine::Ref<engine::GameObject> centered_;
};

}  // namespace lectio::ui
