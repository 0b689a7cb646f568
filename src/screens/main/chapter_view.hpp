#pragma once
// The reader's chapter view: the chapter text in its own drag-scrolled panel, the scroll bar's
// thumb that follows it, and the two chapter buttons that show when the text reaches an end.
// It knows nothing of the reading position; the reader tells it which verse to mark and show.
#include <string>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio {

namespace DBBible {
class Info;
}
class DBBibleManager;
class ParallelChapter;
namespace ui {
class Label;
class ScrollView;
class Widget;
}  // namespace ui

class ChapterView : public engine::Component {
 public:
  engine::Ref<ui::Label> text;
  engine::Ref<ui::ScrollView> scroll;
  engine::Ref<ui::Widget> track, thumb;
  engine::Ref<engine::GameObject> nextChapter, prevChapter;
  // Two texts verse by verse, shown instead of `text` while a second text is loaded.
  engine::Ref<ParallelChapter> parallel;

  // New text, a new font or a new view size change the thumb without a scroll.
  void Update() override;

  // Shows `chapter` with a mark before verse `key` ("b|c|v"), keeping the scroll position.
  void Fill(const std::string& chapter, const std::string& key);
  // Shows chapter b:c of both texts, verse by verse, with the mark before verse `key`, keeping
  // the scroll position; `text` is hidden meanwhile. A `firstNote` stands in the first text's
  // place (a chapter it lacks).
  void FillTwo(const DBBible::Info& first, const DBBible::Info& second, int b, int c, const std::string& key,
               const std::string& firstNote = {});
  // Chapter b:c of the store: both texts when it holds a second, else `chapter` (its markup).
  void FillFrom(const DBBibleManager* store, int b, int c, const std::string& chapter, const std::string& key);
  // Lays the two texts out again for `text`'s width and font and the window's shape.
  void ArrangeTwo();
  bool showsTwo() const;
  // The touch area follows the text and the text goes back to its top.
  void Refit();
  void SetFont(int size);
  // The stored reading face and line spacing put on the text, laid out again from the top.
  void Restyle(const DBBibleManager* store);
  void ResetPosition();

  // Moves the text by `dy` (positive: later lines come into view) and keeps it inside the view;
  // at an end that end's chapter button shows.
  void ScrollBy(float dy);
  // The scroll buttons' steps. After a step reached an end (`bound`), the next tap passes only
  // after the debounce; then it hides the other end's button and clears `bound`.
  bool TapPasses(bool next, bool& bound);
  // One step of `size` towards the end (`next`) or the start; at an end that end's chapter
  // button shows, the debounce starts and `bound` is set.
  void ScrollStep(bool next, int size, bool& bound);
  // A screenful less a line of `fontSize`, for paging keys.
  float PageHeight(int fontSize) const;
  // Scrolls so that verse `key` is near the top (a line of `fontSize` above it), or only when
  // it is out of view.
  void ShowVerse(const std::string& key, int fontSize, bool onlyIfHidden);

  void ShowEndButton(bool end, bool on);
  // Whether there is a chapter after (and before) the one shown: a button with none is dimmed,
  // as the pager's steps at the ends are.
  void SetEnds(bool next, bool prev);
  void HideEndButtons();

  // Sizes and places the thumb for how much of the text shows and where; changes nothing when
  // the text has not moved.
  void UpdateScrollBar();

  // `chapter` with a small accent-coloured arrow before verse `key`'s number.
  static std::string MarkVerse(const std::string& chapter, const std::string& key);

 private:
  // What scrolls: `text`, or the two texts' rows.
  const ui::Widget* Content() const;
  // Whether the text shows its last (or first) line.
  bool AtEdge(bool end) const;
};

// On the chapter text: one notch of the wheel scrolls three lines, as desktop text views do (the
// panel's own wheel glide is off).
class ChapterViewWheel : public engine::Component, public ui::EventReceiver {
 public:
  static constexpr int kLinesPerNotch = 3;
  void OnScroll(float delta) override;
};

}  // namespace lectio
