#include "screens/main/desktop_keys.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/modal.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/chapter_view.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/reader_model.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void DesktopKeys::Start() {
  reader_ = gameObject().GetComponent<MainUI>();
  chapter_ = gameObject().GetComponent<ChapterView>();
}

void DesktopKeys::Update() {
  MainUI* ui = reader_.get();
  // An open card or dialog takes the keys.
  if (!ui || !ui->started() || !ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) {
    if (key.ctrl) {
      if (key.name == "=" || key.name == "+" || key.name == "Keypad +") ui->Click_FontSizeUp();
      else if (key.name == "-" || key.name == "Keypad -") ui->Click_FontSizeDown();
      else if (key.name == "F") {
        ui->OnClick_OpenSearchUI();
        return;
      } else if (key.name == "L") {
        // The search field, emptied, for a place to go to.
        if (auto* search = ui->searchUI ? ui->searchUI->GetComponent<SearchUI>() : nullptr) {
          ui->searchUI->SetActive(true);
          search->FocusReference();
        }
        return;
      } else if (key.name == "H" && ui->historyUI) {
        ui->historyUI->SetActive(true);
        return;
      } else if (key.name == "B" && ui->bookMarkUI) {
        ui->bookMarkUI->SetActive(true);
        if (auto* list = ui->bookMarkUI->GetComponent<BookMarkUI>()) list->OpenOnBookmarks();
        return;
      } else if (key.name == "G") {
        ui->OnClick_OpenSelectBookUI();
        return;
      } else if (key.name == ",") {
        ui->OnClick_OpenSetting();
        return;
      }
      continue;
    }
    if (key.name == "F1" && helpCard) {
      helpCard->SetActive(true);
      return;
    }
    if (key.name == "Return" || key.name == "Keypad Enter" || key.name == "Menu" || key.name == "Application") {
      // The selected verses, or else the verse the captions name, in either reading mode. Enter
      // always opens the panel: on a verse still underlined from before (the last run quit with
      // the panel open) it must not take the underline away and show nothing, as a second tap on
      // the verse does.
      if (TextUI* panel = TextUI::Instance(); panel && panel->hasRange()) panel->OpenSelection();
      else if (panel)
        panel->OpenVerseFromList(std::to_string(ui->_b) + "|" + std::to_string(ui->_c) + "|" + std::to_string(ui->_v));
      return;
    }
    // Back and forward in the places jumped to: Alt+Left/Right and the mouse's back and forward
    // buttons (the window sends them as those keys).
    if (key.alt && key.name == "Left") {
      ui->GoBack();
      continue;
    }
    if (key.alt && key.name == "Right") {
      ui->GoForward();
      continue;
    }
    // Shift+Right and Shift+Left extend the selected verses by one, the pager following.
    if (key.shift && (key.name == "Right" || key.name == "Left")) {
      TextUI* panel = TextUI::Instance();
      const DBBibleManager* store = DBBibleManager::Instance();
      if (!panel || !store) continue;
      const int from = store->info.FindRow(ui->_b, ui->_c, ui->_v);
      if (key.name == "Right") ui->Click_NextPage();
      else ui->Click_PrevPage();
      const int to = store->info.FindRow(ui->_b, ui->_c, ui->_v);
      if (to >= 0 && to != from) {
        if (!panel->hasRange()) panel->selection.Set(from);
        panel->ExtendSelectionToRow(to, false);
      }
      continue;
    }
    if (key.name == "Right") ui->Click_NextPage();
    else if (key.name == "Left") ui->Click_PrevPage();
    else if (key.name == "PageDown") ui->Click_NextJumpChapter();
    else if (key.name == "PageUp") ui->Click_PrevJumpChapter();
    else if (key.name == "M") ToggleReadingMode();
    else if (ui->Model().chapterReading()) ChapterKey(key.name, key.shift);
  }
}

// Home and End pass a distance far beyond a chapter's length and rely on ScrollBy to pull the text
// back to its edge.
void DesktopKeys::ChapterKey(const std::string& name, bool shift) {
  ChapterView* view = chapter_.get();
  if (!view || !view->scroll) return;
  const float page = view->PageHeight(reader_->fontSize);
  if (name == "Down") reader_->OnClick_MoveChapterModeScroll_Next();
  else if (name == "Up") reader_->OnClick_MoveChapterModeScroll_Pre();
  else if (name == "Space") view->ScrollBy(shift ? -page : page);
  else if (name == "Home") view->ScrollBy(-1e7f);
  else if (name == "End") view->ScrollBy(1e7f);
}

void DesktopKeys::ToggleReadingMode() {
  reader_->Model().SetMenuType(reader_->Model().chapterReading() ? 0 : 1);
  reader_->ReadingModeChanged();
}

void MainUIPagerWheel::OnScroll(float delta) {
  auto* ui = gameObject().GetComponentInParent<MainUI>();
  // One event moves one page whatever the size of delta, unlike ChapterViewWheel, which scales its
  // distance by it.
  if (!ui || !ui::Modal::TakesInput(gameObject())) return;
  // Away from the user shows what lies above: the previous verse.
  if (delta > 0) ui->Click_PrevPage();
  else if (delta < 0) ui->Click_NextPage();
}

}  // namespace lectio
