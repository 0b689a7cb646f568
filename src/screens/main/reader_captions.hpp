#pragma once
// What the reader's captions and navigation buttons show: the book, chapter and verse captions,
// the position line with its two percentages, and the brightness of the six step buttons (dim
// where a step cannot move; they stay tappable and each click makes its own test).
#include <string>

#include "platform/engine/game_object.hpp"

namespace lectio {

namespace DBBible {
class Info;
}
namespace ui {
class Button;
class Label;
class Sprite;
}  // namespace ui

class ReaderCaptions : public engine::Component {
 public:
  static constexpr float kDim = 0.2f;

  engine::Ref<ui::Label> book, chapter, verse, position;
  engine::Ref<ui::Sprite> nextPage, prevPage, nextChapter, prevChapter, nextBook, prevBook;
  engine::Ref<ui::Button> nextBookButton;

  void ShowBook(const std::string& name);
  // "Chapter 3" and "Verse 3" in the language in force.
  void ShowChapter(int value);
  void ShowVerse(int value);
  // The position line for row `index` of `info`'s verse list: the book's (or, in the chapter
  // view, the chapters') progress, then the whole text's. `index` must be a row of the list.
  void ShowPosition(const DBBible::Info& info, int index, bool chapterMode);
  // The last position line as the log writes it: "Genesis 1 / 50 ( 2.00% ) _ ALL : 1 / 31102
  // ( 0.00% )", English words and a decimal point whatever the language.
  const std::string& positionLogLine() const { return logLine_; }

  void ShowVerseSteps(bool next, bool prev);
  void ShowChapterSteps(bool next, bool prev);
  // The next-book button is enabled again where it can move; it is never disabled.
  void ShowBookSteps(bool next, bool prev);

  // x / y * 100 in single precision with exactly two decimals.
  static std::string Percent(int x, int y);

 private:
  std::string logLine_;
};

}  // namespace lectio
