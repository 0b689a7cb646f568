#include "screens/bookmark/book_mark_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "store/db_bible_manager.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"

namespace lectio {

// Captions when first shown.
void BookMarkUI::Start() {
  if (lbTitle) lbTitle->SetText(DBBibleManager::GetTitle_OfBookMarkUI());
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
}

// PageUp / PageDown page the list on the desktop.
void BookMarkUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) PageKey(key);
}

void BookMarkUI::OnClick_Search() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const int n = static_cast<int>(MarkStore::Get().Count(MarkKind::Bookmark));
  if (lbContents) lbContents->SetLanguage(store->textFontLanguage());
  ShowPageText(store->info.GetStringByBookMarks(CurPage, _pageCount), n, true);
}

}  // namespace lectio
