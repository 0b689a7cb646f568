#include "screens/menu/menu_ui_scroll_item.hpp"

#include "platform/ui/label.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/reader_model.hpp"
#include "store/reader_settings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {
namespace {

// The reader model of the menu's reader; null for a menu built without one.
ReaderModel* ModelOf(const engine::GameObject& row) {
  const MenuUI* menu = row.GetComponentInParent<MenuUI>();
  return menu && menu->mianUI ? &menu->mianUI->Model() : nullptr;
}

}  // namespace

void MenuUIScrollItem::Refresh() {
  if (!thisScrollItem) return;
  const int d = thisScrollItem->itemDataIndex;
  const DBBibleManager* store = DBBibleManager::Instance();
  // The English menu set serves every language but Korean: its names are keys of the strings.
  if (lbText) lbText->SetText(store ? Tr(store->info.GetMenuName(d)) : std::string());
  // The title names the screen; its rows say only what they open.
  if (lbSelectText) lbSelectText->SetText(std::string());
  // The reading mode in force stands out among the two mode rows.
  const ReaderModel* model = ModelOf(gameObject());
  const int mode = model ? model->menuType() : ReaderSettings::MenuType();
  ShowCurrent(button.get(), lbText.get(), lbSelectText.get(), look, (d == 0 || d == 1) && d == mode);
}

void MenuUIScrollItem::OnClick_() {
  if (!thisScrollItem) return;
  const int d = thisScrollItem->itemDataIndex;
  if (d == 3) {
    thisScrollItem->SendCustomEvent(EventType::Open_BIBLE_RED, ItemValue(3));
  } else if (d == 2) {
    thisScrollItem->SendCustomEvent(EventType::Open_BookMarkUI, ItemValue(2));
  } else {
    if (ReaderModel* model = ModelOf(gameObject())) model->SetMenuType(d);
    else ReaderSettings::SetMenuType(d);
    thisScrollItem->SendCustomEvent(EventType::SelectBook, ItemValue(0));
  }
}

}  // namespace lectio
