/*
 * Builds the menu card from the shared row-sheet builder and a row template, and in a separate
 * pass gives two menus their bookmark lists. That pass looks up finished components, so the menus
 * and lists must be built first.
 */
#include "screens/menu/menu_layout.hpp"

#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/menu/menu_ui_scroll_item.hpp"
#include "screens/select_common/picker_sheet.hpp"

namespace lectio {

using engine::GameObject;
using namespace picker;

namespace {
engine::Template MenuRow(Shape shape) {
  return NamedRow<MenuUIScrollItem, &MenuUIScrollItem::OnClick_>(std::move(shape), "MenuRow", 38);
}
}  // namespace

MenuUI* BuildMenuUI(engine::Engine& e, GameObject* set, const std::string& name, MainUI* ui, int depth) {
  return BuildRowSheet<MenuUI>(e, set, name, ui, depth, 120, MenuRow, ui::build::CardPlacement::Centre);
}

void LinkBookMarkLists(GameObject* menuA, GameObject* menuB, GameObject* bookmarkPortrait,
                       GameObject* bookmarkLandscape) {
  for (GameObject* m : {menuA, menuB}) {
    // A null object or one without a MenuUI is skipped; a missing list becomes a null link, which
    // the menu's event handler passes over.
    if (auto* menu = m ? m->GetComponent<MenuUI>() : nullptr) {
      menu->BookMarkUI_V = bookmarkPortrait ? bookmarkPortrait->GetComponent<BookMarkUI>() : nullptr;
      menu->BookMarkUI_H = bookmarkLandscape ? bookmarkLandscape->GetComponent<BookMarkUI>() : nullptr;
    }
  }
}

}  // namespace lectio
