/*
 * Turns step requests into moves of the reader. Each public step first gets the reader from Ready
 * and does nothing without it. Verse steps follow the pager's plan, a spring or a jump, while book
 * and chapter steps all go through GoToChapter, which also records them in the history.
 */
#include "screens/main/reader_navigation.hpp"

#include "screens/main/chapter_view.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/reader_history.hpp"
#include "screens/main/verse_pager.hpp"
#include "store/db_bible_manager.hpp"
#include "store/reader_model.hpp"

namespace lectio {

using reader_store::Next;

MainUI* ReaderNavigation::Ready() const {
  MainUI* ui = reader.get();
  return ui && ui->started() && DBBibleManager::Instance() ? ui : nullptr;
}

// With the pager hidden (chapter view) every step is a jump, so the pager, the captions and the
// stored verse stay the same verse.
void ReaderNavigation::StepVerse(int by) {
  MainUI* ui = Ready();
  VersePager* pager = ui ? ui->pager.get() : nullptr;
  if (!pager) return;
  const VersePager::Step step = pager->PlanStep(by, ui->VerseMode && ui->VerseMode->activeInHierarchy());
  // A negative row means there is no verse to step to.
  if (step.row < 0) return;
  if (step.jump) {
    ui->JumpToIndex2(step.row);
    if (ui->Model().chapterReading()) ui->ShowCaptionedVerse(true);
    return;
  }
  pager->Spring(step, by);
  ui->UpdateButton(step.row);
}

// Checks neither the reader nor the store, so callers must have passed Ready and tested that the
// target exists.
void ReaderNavigation::GoToChapter(int b, int c) {
  MainUI* ui = reader.get();
  // Read before the position changes, as the history needs the place being left.
  const std::string from = ui->CaptionKey();
  ui->_b = b;
  ui->_c = c;
  ui->_v = 1;
  ui->JumpToIndex(DBBibleManager::Instance()->info.GetIndex_ForJumpToIndex(b, c, 1));
  reader_history::Record(from, ui->CaptionKey());
}

void ReaderNavigation::NextBook() {
  // Next stops at the largest int, so the test itself cannot overflow.
  if (MainUI* ui = Ready(); ui && ui->HasNextBook(Next(ui->_b))) GoToChapter(ui->_b + 1, 1);
}

void ReaderNavigation::PrevBook() {
  if (MainUI* ui = Ready(); ui && ui->_b > 1) GoToChapter(ui->_b - 1, 1);
}

void ReaderNavigation::NextChapter() {
  MainUI* ui = Ready();
  if (!ui) return;
  if (ui->HasNextChapter(Next(ui->_c))) GoToChapter(ui->_b, ui->_c + 1);
  else if (ui->HasNextBook(Next(ui->_b))) GoToChapter(ui->_b + 1, 1);
  else return;
  // Reached only after a move; at the last chapter of the last book the buttons stay as they are.
  if (ui->chapterView) ui->chapterView->HideEndButtons();
}

void ReaderNavigation::PrevChapter() {
  MainUI* ui = Ready();
  if (!ui) return;
  if (ui->_c > 1) GoToChapter(ui->_b, ui->_c - 1);
  else if (ui->_b > 1) GoToChapter(ui->_b - 1, 1);
  else return;
  if (ui->chapterView) ui->chapterView->HideEndButtons();
}

}  // namespace lectio
