#pragma once
// The bookmark list: the bookmarked verses, 30 a page in the order they were added, in one
// scrolling label whose links open the verse action panel. One per main reader screen.
#include "platform/engine/game_object.hpp"
#include "screens/kit/page_card.hpp"

namespace lectio {

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class MainUI;

class BookMarkUI : public engine::Component {
 public:
  static constexpr int _pageCount = 30;

  engine::Ref<MainUI> mianUI;
  engine::Ref<ui::ScrollView> scrollView;
  engine::Ref<ui::Label> lbTitle, lbClose;
  engine::Ref<ui::Label> lbContents;
  engine::Ref<ui::Label> lbKeywordForSearch;
  engine::Ref<ui::Label> lbPageState;
  kit::ButtonParts btPrePage{}, btNextPage{};  // dimmed when there is no page that way

  // Rebuilds the shown page from the stored bookmarks, view at the top; the page stays.
  void OnClick_Search();
  void OnClick_NextPage();
  void OnClick_PrePage();
  void OnClick_Close();

  int curPage() const { return CurPage; }
  int allPage() const { return AllPage; }

  void Start() override;
  void Update() override;

 private:
  int CurPage = 0;
  int AllPage = 0;
};

}  // namespace lectio
