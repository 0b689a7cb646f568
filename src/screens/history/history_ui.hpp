#pragma once
// The history list (Ctrl+H): the places jumped to, newest first, 30 a page, in one scrolling
// label whose links go back to the place. One per main reader screen.
#include "platform/engine/game_object.hpp"
#include "screens/kit/page_card.hpp"
#include "screens/kit/paged_screen.hpp"

namespace lectio {

class HistoryUI : public PagedScreen {
 public:
  // Rebuilds the shown page from the stored history, view at the top.
  void Refresh();

  void Start() override;
  void Update() override;
  void OnEnable() override;

 protected:
  void ShowPage() override { Refresh(); }
};

engine::GameObject* BuildHistoryScreen(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait,
                                       MainUI* mainUI, int depth);

}  // namespace lectio
