#pragma once
// The reader's verse, chapter and book steps (the six step buttons, the arrow and page keys and
// the wheel all come here). Works through the reader's own interface: its position, its
// availability tests and its jumps; the pager springs a single verse step where it can.
#include "platform/engine/game_object.hpp"

namespace lectio {

class MainUI;

class ReaderNavigation : public engine::Component {
 public:
  engine::Ref<MainUI> reader;

  // One verse on (+1) or back (-1) from the verse the last step went to.
  void StepVerse(int by);
  // The last chapter of a book goes on to chapter 1 of the next book; chapter 1 of a book back
  // to chapter 1 of the book before (not its last chapter).
  void NextChapter();
  void PrevChapter();
  void NextBook();
  void PrevBook();

 private:
  // To verse 1 of chapter `c` of book `b`.
  void GoToChapter(int b, int c);
  // Whether the reader has started and can be moved.
  MainUI* Ready() const;
};

}  // namespace lectio
