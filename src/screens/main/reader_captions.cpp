/*
 * Writes the reader's captions, its position line and the brightness of its step buttons. Each
 * widget is tested before use, so a screen may leave some of them unset. ShowPosition takes one
 * set of counts and fills the same template twice, once in fixed words for the log and once
 * through the catalog for the label.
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

// The division is done in single precision and widened only for printing: 1 of 3 gives "33.33".
// `y` should not be 0, which would print an infinity or a NaN instead of a number.
std::string ReaderCaptions::Percent(int x, int y) {
  const float p = static_cast<float>(x) / static_cast<float>(y) * 100.0f;
  // Ample room: the largest int over 1 gives about 2.1e11, some fifteen characters.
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

// `index` is used unchecked, so the caller must make sure that the list has that row.
void ReaderCaptions::ShowPosition(const DBBible::Info& info, int index, bool chapterMode) {
  const int N = info.GetCount_ByBible();
  const auto& at = info.dataList().bibleList[static_cast<size_t>(index)];
  const int b = at.book, c = at.chapter, v = at.verse;
  int x, y, X, Y;
  // In the verse view the counts are of verses, and row 0 shows as 1. In the chapter view both
  // pairs count chapters, first within the book and then in the whole text.
  if (!chapterMode) {
    x = info.GetCurBookCount(b, c, v), y = info.GetBookCount(b), X = index + 1, Y = N;
  } else {
    x = info.GetCurJustChapterCount(b, c), y = info.GetJustChapterCount(b);
    X = info.GetCurChapterCount(b, c), Y = info.GetChapterCount();
  }
  // The smallest int has no book before it to name.
  const std::string book = info.GetBookName(b > INT_MIN ? b - 1 : b);
  // The key is the line as the log has always had it: shown through the catalog in the reader's
  // words and number format, kept as it stands for the log.
  static constexpr const char* kLine = "{book} {at} / {of} ( {share}% ) _ {all} : {row} / {rows} ( {total}% )";
  // Captures the counts above, so both lines show the same figures; only the wording, the word for
  // the whole text and the number format differ.
  auto fill = [&](std::string line, const std::string& all, bool local) {
    auto percent = [&](int p, int q) {
      // Repeats the single-precision arithmetic of Percent, so that both lines round from the same
      // value.
      return local ? FormatDecimal(static_cast<double>(static_cast<float>(p) / static_cast<float>(q) * 100.0f), 2)
                   : Percent(p, q);
    };
    return FillIn(std::move(line), {{"book", book},
                                    {"at", std::to_string(x)},
                                    {"of", std::to_string(y)},
                                    {"share", percent(x, y)},
                                    {"all", all},
                                    {"row", std::to_string(X)},
                                    {"rows", std::to_string(Y)},
                                    {"total", percent(X, Y)}});
  };
  // Kept even when there is no position label to show it on.
  logLine_ = fill(kLine, "ALL", false);
  if (position)
    position->SetText(fill(Tr("position", "{book} {at} / {of} ( {share}% ) _ {all} : {row} / {rows} ( {total}% )"),
                           DBBible::Info::GetALL_OfMainUI(), true));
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
  // Only ever switches the button on; with no next book it is left as it was.
  if (next && nextBookButton) nextBookButton->SetIsEnabled(true);
  SetAlpha(prevBook, prev);
}

}  // namespace lectio
