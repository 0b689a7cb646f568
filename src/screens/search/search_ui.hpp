#pragma once
// Keyword search: the keyword field, 30 matches a page in one scrolling label whose links open
// the verse action panel, the page label and the page buttons. One per main reader screen.
#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Label;
class ScrollView;
class TextField;
}  // namespace ui

class MainUI;

class SearchUI : public engine::Component {
 public:
  static constexpr int _pageCount = 30;

  engine::Ref<MainUI> mianUI;
  engine::Ref<ui::ScrollView> scrollView;
  engine::Ref<ui::Label> lbTitle, lbClose;
  engine::Ref<ui::Label> lbContents;
  engine::Ref<ui::TextField> lbKeywordForSearch;
  engine::Ref<ui::Label> lbPageState;

  // From page 1: with the view at the top of the results / where it is.
  void OnClick_Search();
  void OnClick_Search2();
  // The search for the current page: moving the view to the top / leaving it.
  void SearchKeyword();
  void SearchKeyword2();
  void OnClick_NextPage();
  void OnClick_PrePage();
  void OnClick_Close();
  // Shows the screen (if hidden) with the keyword field taking the keyboard.
  void FocusKeyword();
  // Opens the screen from the reader: the search again from page 1, then the keyword field
  // takes the keyboard at once (a desktop user opens the search and types).
  void Open();

  int curPage() const { return CurPage; }
  int allPage() const { return AllPage; }

  void Start() override;
  void Update() override;

 private:
  void Search(bool toTop);

  int CurPage = 0;
  int AllPage = 0;
};

}  // namespace lectio
