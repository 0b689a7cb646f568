/*
 * Builds the full screen set of one orientation around a main reader screen. That screen comes
 * first, because the others are created under its set object and receive its MainUI. The pickers,
 * menu, search, bookmark list and settings are then handed out twice: to MainUI, and in the
 * returned ReaderSet for the code that wires the scene. Both orientations share the verse action
 * panel passed in, which the list screens reach through callbacks.
 */
#include "shell/main/reader_set.hpp"

#include <string>

#include "platform/ui/modal.hpp"
#include "screens/bookmark/book_mark_layout.hpp"
#include "screens/help/help_layout.hpp"
#include "screens/history/history_ui.hpp"
#include "screens/main/desktop_keys.hpp"
#include "screens/main/main_layout.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_layout.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/search/search_layout.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/select_book/select_book_layout.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_layout.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_common/picker_sheet.hpp"
#include "screens/select_verse/select_verse_layout.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "screens/setting/setting_layout.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/verse_reference.hpp"

namespace lectio {

using engine::GameObject;
// `ui` must not be null: the components are stored in it, while the returned struct carries the
// objects they sit on.
PickerSheets BuildPickerSheets(engine::Engine& e, GameObject* set, bool portrait, MainUI* ui, int depth) {
  const int columns = portrait ? kGridColumnsPortrait : kGridColumnsLandscape;
  // Keeps object names apart between the two sets: the book picker is "MainUI_VER_select" in
  // portrait and "MainUI_HOR_select" in landscape.
  const std::string prefix = portrait ? "MainUI_VER_" : "MainUI_HOR_";
  PickerSheets out;

  auto* book = BuildSelectBookUI(e, set, prefix + "select", ui, depth);
  auto* chapter = BuildSelectChapterUI(e, set, prefix + "chapter", columns, ui, depth);
  auto* verse = BuildSelectVerseUI(e, set, prefix + "verse", columns, ui, depth);
  // The menu is a short list: a card in the middle, as tall as its rows.
  auto* menu = BuildMenuUI(e, set, prefix + "menus", ui, depth);
  ui->selectBookUI = book;
  ui->selectChapterUI = chapter;
  ui->selectVerseUI = verse;
  ui->menuUI = menu;
  out.book = &book->gameObject();
  out.chapter = &chapter->gameObject();
  out.verse = &verse->gameObject();
  out.menu = &menu->gameObject();
  return out;
}

ReaderSet BuildReaderSet(engine::Engine& e, GameObject* root, bool portrait, TextUI* textUI) {
  const MainScreen screen = BuildMainScreen(e, root, portrait, textUI);
  ReaderSet out;
  out.set = screen.set;
  out.layout = screen.layout;
  out.mainUI = screen.mainUI;
  GameObject* set = screen.set;
  MainUI* ui = screen.mainUI;

  // Sub-screens of this set; they open over the reader and close again.
  const int subDepth = 10;
  const PickerSheets sheets = BuildPickerSheets(e, set, portrait, ui, subDepth);
  out.select = sheets.book;
  out.chapter = sheets.chapter;
  out.verse = sheets.verse;
  out.menus = sheets.menu;
  const std::string prefix = portrait ? "MainUI_VER_" : "MainUI_HOR_";
  // The callbacks outlive this function, so they hold a Ref and test it at each call instead of
  // keeping the raw pointer.
  engine::Ref<TextUI> panel(textUI);
  const OpenVerse openVerse = [panel](const std::string& key) {
    if (panel) panel->OpenVerseFromList(key);
  };
  out.search = BuildSearchScreen(e, set, (prefix + "search").c_str(), portrait, ui, subDepth, openVerse);
  // A typed passage of several verses is gone to with all of it selected.
  if (auto* search = out.search->GetComponent<SearchUI>()) {
    search->onPassageChosen = [panel](const std::vector<VersePassage>& passages) {
      const DBBibleManager* store = DBBibleManager::Instance();
      if (!panel || !store || passages.empty()) return;
      // Only the first passage is used. Rows 40, 41 and 42 select 40 to 42; a passage of a single
      // row selects nothing here.
      const std::vector<int> rows = PassageRows(passages.front(), store->info);
      if (rows.size() > 1) panel->SelectRows(rows.front(), rows.back(), false);
    };
  }
  // The panel opens the bookmark list over the search: it draws above it.
  out.bookmark = BuildBookMarkScreen(e, set, (prefix + "bookmark").c_str(), portrait, ui, subDepth + 2, openVerse);
  ui->searchUI = out.search;
  ui->bookMarkUI = out.bookmark;
  // Shares the bookmark list's depth of 12, above the pickers, search and settings at 10.
  ui->historyUI = BuildHistoryScreen(e, set, (prefix + "history").c_str(), portrait, ui, subDepth + 2);
  out.setting = BuildSettingScreen(e, set, (prefix + "setting").c_str(), portrait, ui, subDepth);
  // Takes the input while open; the back key closes it.
  if (!out.setting->GetComponent<ui::Modal>()) out.setting->AddComponent<ui::Modal>();
  ui->settingUI = out.setting;
  // The help card is built only for a reader that carries DesktopKeys, which keeps the pointer to
  // it. Its depth of 14 puts it above the set's other sub-screens.
  if (auto* keys = ui->gameObject().GetComponent<DesktopKeys>())
    keys->helpCard = BuildHelpCard(e, set, prefix + "help", subDepth + 4);
  return out;
}

}  // namespace lectio
