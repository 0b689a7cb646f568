/*
 * Turns a position and a set of availability flags into label texts and sprite brightness. The
 * caller decides what is available and passes it in; nothing here is remembered between calls.
 * Each label and sprite is optional, and a missing one is skipped.
 */
#include "screens/main/reader_captions.hpp"

#include <climits>
#include <cstdio>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/sprite.hpp"
#include "store/db_bible.hpp"
#include "store/interface_strings.hpp"

namespace lectio {
namespace {

void SetAlpha(const engine::Ref<ui::Sprite>& s, bool available) {
  if (s) s->SetAlpha(available ? 1.0f : ReaderCaptions::kDim);
}

}  // namespace

// Percent(1, 3) gives "33.33".
std::string ReaderCaptions::Percent(int x, int y) {
  const float p = static_cast<float>(x) / static_cast<float>(y) * 100.0f;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(p));
  return buf;
}

void ReaderCaptions::ShowBook(const std::string& name) {
  if (book) book->SetText(name);
}

void ReaderCaptions::ShowChapter(int value) {
  if (chapter) chapter->SetText(FillIn(Tr("Chapter {n}"), {{"n", std::to_string(value)}}));
}

void ReaderCaptions::ShowVerse(int value) {
  if (verse) verse->SetText(FillIn(Tr("Verse {n}"), {{"n", std::to_string(value)}}));
}

// Reads the row's book, chapter and verse from the list and writes two progress figures after the
// book name. The index is not checked here, so the caller must not pass one for an empty list.
void ReaderCaptions::ShowPosition(const DBBible::Info& info, int index, bool chapterMode) {
  const int N = info.GetCount_ByBible();
  const auto& at = info.dataList().bibleList[static_cast<size_t>(index)];
  const int b = at.book, c = at.chapter, v = at.verse;
  // The smallest int has no book before it to name.
  std::string caption = info.GetBookName(b > INT_MIN ? b - 1 : b) + " ";
  // progress(1, 4) gives "1 / 4 ( 25.00% )".
  auto progress = [](int x, int y) {
    return std::to_string(x) + " / " + std::to_string(y) + " ( " + Percent(x, y) + "% )";
  };
  // Rows count from 0, so index + 1 is the verse's place in the whole text and the last row reads
  // N / N. The chapter view counts chapters in both figures instead.
  if (!chapterMode) {
    caption += progress(info.GetCurBookCount(b, c, v), info.GetBookCount(b)) + " _ " + DBBible::Info::GetALL_OfMainUI() +
               " : " + progress(index + 1, N);
  } else {
    caption += progress(info.GetCurJustChapterCount(b, c), info.GetJustChapterCount(b)) + " _ " +
               DBBible::Info::GetALL_OfMainUI() + " : " + progress(info.GetCurChapterCount(b, c), info.GetChapterCount());
  }
  if (position) position->SetText(caption);
}

void ReaderCaptions::ShowVerseSteps(bool next, bool prev) {
  SetAlpha(nextPage, next);
  SetAlpha(prevPage, prev);
}

void ReaderCaptions::ShowChapterSteps(bool next, bool prev) {
  SetAlpha(nextChapter, next);
  SetAlpha(prevChapter, prev);
}

void ReaderCaptions::ShowBookSteps(bool next, bool prev) {
  SetAlpha(nextBook, next);
  if (next && nextBookButton) nextBookButton->SetIsEnabled(true);
  SetAlpha(prevBook, prev);
}

}  // namespace lectio
