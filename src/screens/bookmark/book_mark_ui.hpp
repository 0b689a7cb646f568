#pragma once
// The bookmark list: the bookmarked verses, 30 a page in the order they were added, in one
// scrolling label whose links open the verse action panel. One per main reader screen.
#include "screens/kit/page_card.hpp"
#include "screens/kit/paged_screen.hpp"

namespace lectio {

namespace ui {
class Label;
}  // namespace ui

class BookMarkUI : public PagedScreen {
 public:
  engine::Ref<ui::Label> lbKeywordForSearch;

  // Rebuilds the shown page from the stored bookmarks, view at the top; the page stays.
  void OnClick_Search();

  void Start() override;
  void Update() override;

 protected:
  void ShowPage() override { OnClick_Search(); }
};

}  // namespace lectio
