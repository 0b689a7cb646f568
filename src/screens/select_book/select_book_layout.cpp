/*
 * Builds the book picker by handing the shared row-sheet builder a row template whose press runs
 * OnClick_SelectBook on that row's component.
 */
#include "screens/select_book/select_book_layout.hpp"

#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_book/select_book_ui_scroll_item.hpp"
#include "screens/select_common/picker_sheet.hpp"

namespace lectio {

using namespace picker;

namespace {
engine::Template BookRow(Shape shape) {
  return NamedRow<SelectBookUIScrollItem, &SelectBookUIScrollItem::OnClick_SelectBook>(std::move(shape), "BookRow", 36);
}
}  // namespace

SelectBookUI* BuildSelectBookUI(engine::Engine& e, engine::GameObject* set, const std::string& name, MainUI* ui,
                                int depth) {
  // No card placement is passed, unlike for the menu, so the builder's default applies.
  return BuildRowSheet<SelectBookUI>(e, set, name, ui, depth, 100, BookRow);
}

}  // namespace lectio
