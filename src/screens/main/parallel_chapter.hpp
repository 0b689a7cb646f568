#pragma once
// The chapter view of two texts: one row per verse key of the chapter, the first text's verse
// and the second's side by side with their numbers on one line (a longer verse leaves space
// beside it), or, in a narrow portrait window, the second text's verse under the first's.
// A verse one text lacks leaves its partner empty. The rows are laid out once per chapter (and
// again only for a new width, font size or arrangement); their labels are pooled across chapters.
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Label;
class Widget;
}  // namespace ui
namespace DBBible {
class Info;
}
class DBBibleManager;
class TextUI;

class ParallelChapter : public engine::Component {
 public:
  // Portrait windows narrower than this (in pixels) stack the second text under the first.
  static constexpr int kStackBelowWidth = 900;
  static constexpr float kSecondScale = 0.8f;  // the second text's size when stacked

  // The widget the rows hang from (pivot Top): as tall as all rows, so the scroll view, its
  // bar and its end buttons measure it as they measure a single text.
  engine::Ref<ui::Widget> content;
  engine::Ref<TextUI> textUI;

  // Shows chapter b:c of both texts, `markKey` ("b|c|v") with the current-verse arrow; a
  // `firstNote` takes the first text's place in the first row (a chapter that text lacks).
  void Fill(const DBBible::Info& first, const DBBible::Info& second, int b, int c, const std::string& markKey,
            const std::string& firstNote = {});
  // Lays the rows out for a width (local units), a font size and the arrangement; does nothing
  // when none of them changed since the last layout of this chapter.
  void Arrange(int width, int fontSize, bool stacked);
  // The stored reading face on the rows shown; the next Arrange lays them out again.
  void Restyle(const DBBibleManager& store);
  // The top of the row showing `key`, in the content's parent space; false when no row does.
  bool RowTop(const std::string& key, float* top, float* bottom) const;

  bool stacked() const { return stacked_; }
  int rowCount() const { return shown_; }
  // The labels of row i (for tests and the dump): first and second text.
  ui::Label* FirstLabel(int i) const;
  ui::Label* SecondLabel(int i) const;

  // Whether a window of that size in pixels stacks the texts.
  static bool StacksIn(int windowWidth, int windowHeight) {
    return windowHeight > windowWidth && windowWidth < kStackBelowWidth;
  }

 private:
  struct Row {
    engine::Ref<engine::GameObject> object;
    engine::Ref<ui::Label> first, second;
  };
  Row& RowAt(int i);
  void Layout();

  std::vector<Row> rows_;
  std::vector<std::string> keys_;
  int shown_ = 0;
  int width_ = 0, fontSize_ = 0;
  bool stacked_ = false;
  bool dirty_ = true;
};

}  // namespace lectio
