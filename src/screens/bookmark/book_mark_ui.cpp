/*
 * Shows the stored marks a page at a time and steps through the filters for kind, colour and
 * order. Each filter handler copies query_, changes one field and passes the copy to SetQuery,
 * which refreshes the captions and has OnClick_Search fetch and show the page. Start sets captions
 * only and fetches no marks.
 */
#include "screens/bookmark/book_mark_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"
#include "store/mark_strings.hpp"

namespace lectio {

// Captions when first shown.
void BookMarkUI::Start() {
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
  ShowCaptions();
}

// PageUp / PageDown page the list on the desktop.
void BookMarkUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) PageKey(key);
}

void BookMarkUI::ShowCaptions() {
  if (lbTitle)
    lbTitle->SetText(query_.kind == MarkKind::Bookmark ? DBBibleManager::GetTitle_OfBookMarkUI() : Tr("Marks"));
  if (btKind.label) btKind.label->SetText(MarkFilterCaption(query_.kind));
  if (btColour.label) btColour.label->SetText(ColourCaption(query_.colour));
  if (btOrder.label) btOrder.label->SetText(MarkOrderCaption(query_.order));
}

void BookMarkUI::OnClick_Search() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  if (lbContents) lbContents->SetLanguage(store->textFontLanguage());
  size_t total = 0;
  std::string page = store->info.GetStringByMarks(query_, CurPage, _pageCount, &total);
  // The total is capped before the cast, as a larger count would not fit in an int.
  ShowPageText(page, static_cast<int>(std::min<size_t>(total, static_cast<size_t>(INT32_MAX))), true);
}

void BookMarkUI::SetQuery(const MarkQuery& query) {
  // Compared before query_ is overwritten. Setting the same query again keeps the page but still
  // fetches the list afresh.
  const bool changed = query.kind != query_.kind || query.colour != query_.colour || query.order != query_.order;
  query_ = query;
  if (changed) CurPage = 0;
  ShowCaptions();
  OnClick_Search();
}

void BookMarkUI::OpenOnBookmarks() {
  MarkQuery q = query_;
  q.kind = MarkKind::Bookmark;
  q.colour.clear();
  q.order = MarkOrder::Added;
  SetQuery(q);
}

void BookMarkUI::OnClick_Kind() {
  // All, then each kind in turn.
  MarkQuery q = query_;
  // The kind's enum value serves as its index in kMarkKinds, so both must keep the same order. If
  // there were three kinds, value 1 would step to 2, and value 2 would reset to all.
  if (!q.kind) q.kind = kMarkKinds[0];
  else if (static_cast<size_t>(*q.kind) + 1 < std::size(kMarkKinds))
    q.kind = kMarkKinds[static_cast<size_t>(*q.kind) + 1];
  else q.kind.reset();
  SetQuery(q);
}

void BookMarkUI::OnClick_Colour() {
  const auto colours = HighlightColourNames();
  MarkQuery q = query_;
  auto it = std::find(colours.begin(), colours.end(), q.colour);
  // An empty colour means any and steps to the first name. The last name, or one not in the list,
  // leads back to any.
  if (q.colour.empty()) q.colour = std::string(colours.front());
  else if (it == colours.end() || it + 1 == colours.end()) q.colour.clear();
  else q.colour = std::string(*(it + 1));
  SetQuery(q);
}

void BookMarkUI::OnClick_Order() {
  MarkQuery q = query_;
  q.order = q.order == MarkOrder::Added   ? MarkOrder::Place
            : q.order == MarkOrder::Place ? MarkOrder::Newest
                                          : MarkOrder::Added;
  SetQuery(q);
}

}  // namespace lectio
