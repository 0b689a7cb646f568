#pragma once
// The marks list: the marks of one kind (or all) and one highlight colour (or any), by place in
// the Bible, in the order added or newest first, 30 a page in one scrolling label whose links open the verse action
// panel. Each row names the range, the first words of its verse, the kind and the note's first
// line. It opens on the bookmarks. One per main reader screen.
#include <optional>

#include "screens/kit/page_card.hpp"
#include "screens/kit/paged_screen.hpp"
#include "store/mark_store.hpp"

namespace lectio {

namespace ui {
class Label;
}  // namespace ui

class BookMarkUI : public PagedScreen {
 public:
  engine::Ref<ui::Label> lbKeywordForSearch;
  kit::ButtonParts btKind{}, btColour{}, btOrder{};

  // Rebuilds the shown page from the stored marks, view at the top; the page stays.
  void OnClick_Search();
  // The bookmarks in the order added: what the menu entry and Ctrl+B open (the page stays
  // when that is what shows already).
  void OpenOnBookmarks();
  // The filters, each a step through its choices; the list goes back to its first page.
  void OnClick_Kind();
  void OnClick_Colour();
  void OnClick_Order();
  void SetQuery(const MarkQuery& query);
  const MarkQuery& query() const { return query_; }

  void Start() override;
  void Update() override;

 protected:
  void ShowPage() override { OnClick_Search(); }

 private:
  MarkQuery query_{MarkKind::Bookmark, {}, MarkOrder::Added};
  void ShowCaptions();
};

}  // namespace lectio
