/*
 * Shows the places visited, newest first and a page at a time, and goes to the one chosen.
 * OnEnable returns to the first page and calls Refresh, which reads the stored history anew, turns
 * each verse key into its text and hands the page to ShowPageText with the full count.
 * BuildHistoryScreen makes the card and supplies the handler for a chosen place.
 */
#include "screens/history/history_ui.hpp"

#include <algorithm>
#include <charconv>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/reader_history.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"

namespace lectio {

void HistoryUI::Start() {
  if (lbTitle) lbTitle->SetText(Tr("History"));
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
}

void HistoryUI::OnEnable() {
  CurPage = 0;
  Refresh();
}

void HistoryUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) PageKey(key);
}

void HistoryUI::Refresh() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const auto& info = store->info;
  const reader_history::History h = reader_history::Stored();
  const int n = static_cast<int>(h.places.size());
  std::string text;
  // Newest first: the page's entries counted from the end of the list.
  for (int i = CurPage * _pageCount; i < std::min(n, (CurPage + 1) * _pageCount); ++i) {
    // The list is stored oldest first. With 45 places and 30 a page, page 1 runs `i` from 30 to 44
    // and so reads entries 14 down to 0.
    const std::string& key = h.places[static_cast<size_t>(n - 1 - i)];
    const std::vector<std::string_view> parts = DBBible::SplitVerseKey(key);
    int v[3] = {0, 0, 0};
    // from_chars writes nothing when it fails, so a part that is not a number stays 0.
    for (int k = 0; k < 3; ++k) std::from_chars(parts[k].data(), parts[k].data() + parts[k].size(), v[k]);
    // A place this text lacks (read in another language) shows its nearest verse.
    text += info.GetText2(info.GetNearestIndex(v[0], v[1], v[2]));
    text += '\n';
  }
  ShowPageText(text, n, true);
}

engine::GameObject* BuildHistoryScreen(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait,
                                       MainUI* mainUI, int depth) {
  // The handler outlives this call, so it holds the reader through a Ref and does nothing once the
  // reader is gone.
  engine::Ref<MainUI> reader(mainUI);
  // A place chosen goes there and the list closes.
  PageParts p = BuildPageCard(e, set, name, portrait, depth, false, [reader](const std::string& key) {
    if (!reader) return;
    reader->GoToPlace(key);
    if (reader->historyUI) reader->historyUI->SetActive(false);
  });
  Attach<HistoryUI>(p, mainUI);
  return p.screen;
}

}  // namespace lectio
