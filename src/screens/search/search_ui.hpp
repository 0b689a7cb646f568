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
  // While two texts are shown: which one is searched (the first unless chosen), and the
  // button that switches, captioned with the text searched.
  engine::Ref<engine::GameObject> btSearchText;
  engine::Ref<ui::Label> lbSearchText;
  bool searchSecond = false;

  // From page 1: with the view at the top of the results / where it is.
  void OnClick_Search();
  void OnClick_Search2();
  // The search for the current page: moving the view to the top / leaving it.
  void SearchKeyword();
  void SearchKeyword2();
  void OnClick_NextPage();
  void OnClick_PrePage();
  void OnClick_Close();
  // Searches the other text from page 1 (the second only while one is shown).
  void OnClick_SearchText();
  // Shows the screen (if hidden) with the keyword field taking the keyboard.
  void FocusKeyword();

  int curPage() const { return CurPage; }
  int allPage() const { return AllPage; }

  void Start() override;
  void Update() override;

 private:
  void Search(bool toTop);
  void ShowSearchText();

  int CurPage = 0;
  int AllPage = 0;
};

}  // namespace lectio
