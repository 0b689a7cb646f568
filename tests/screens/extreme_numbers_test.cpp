// Book numbers at the edge of the int range, from a text or from the stored place: the reader's
// captions and the book picker take them without arithmetic past the range (the sanitizer
// build traps any), and keep working.
#include <gtest/gtest.h>

#include <climits>

#include "booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_common/select_grid.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

class ExtremeNumbersTest : public testing::BootedReader {
 protected:
  MainUI* Reader() { return engine_.FindObjectOfType<MainUI>(false); }
  void Key(const char* name) {
    engine_.input().QueueKeyDown(name);
    Frames(20);
  }
};

// A text whose first verse has book INT_MIN (or INT_MAX last): stepping onto it shows it.
TEST_F(ExtremeNumbersTest, AVerseOfTheSmallestAndLargestBookIsShown) {
  Boot({{INT_MIN, 1, 1, "lowest"}, {1, 1, 1, "middle"}, {INT_MAX, 1, 1, "highest"}});
  ASSERT_TRUE(Loaded());
  Frames(5);
  MainUI* reader = Reader();
  ASSERT_NE(reader, nullptr);
  Key("Left");
  Key("Left");
  EXPECT_EQ(reader->_b, INT_MIN);
  Key("Right");
  Key("Right");
  Key("Right");
  EXPECT_EQ(reader->_b, INT_MAX);
}

// No verses at all and a stored book of INT_MIN (or INT_MAX): the book picker opens on an empty
// list.
TEST_F(ExtremeNumbersTest, TheBookPickerOpensOnAStoredBookAtTheEdges) {
  for (int book : {INT_MIN, INT_MAX}) {
    SCOPED_TRACE(book);
    Boot({}, {}, {{"BookIndex", book}, {"ChapterIndex", book}, {"VerseIndex", book}});
    Frames(5);
    MainUI* reader = Reader();
    ASSERT_NE(reader, nullptr);
    reader->_b = book;
    reader->OnClick_OpenSelectBookUI();
    Frames(10);
    ASSERT_TRUE(reader->selectBookUI);
    EXPECT_TRUE(reader->selectBookUI->gameObject().activeInHierarchy());
    reader->selectBookUI->gameObject().SetActive(false);
    Frames(2);
    reader->selectBookUI->gameObject().SetActive(true);
    Frames(5);
  }
}

// The chapter and verse pickers on a chapter and verse at the edges of the int range (stored, or
// the reader's own): they open, mark no number of the grid as the reader's own, and the keys
// still move from the first number.
TEST_F(ExtremeNumbersTest, TheNumberPickersOpenOnStoredNumbersAtTheEdges) {
  for (bool empty : {true, false}) {
    for (int number : {INT_MIN, INT_MAX}) {
      SCOPED_TRACE(std::string(empty ? "no verses, " : "three verses, ") + std::to_string(number));
      if (empty) Boot({}, {}, {{"BookIndex", 1}, {"ChapterIndex", number}, {"VerseIndex", number}});
      else
        Boot({{1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 2, 1, "c"}}, {},
             {{"BookIndex", 1}, {"ChapterIndex", 1}, {"VerseIndex", 1}});
      Frames(5);
      MainUI* reader = Reader();
      ASSERT_NE(reader, nullptr);
      reader->_b = 1;
      reader->_c = number;
      reader->_v = number;
      for (bool verses : {false, true}) {
        SelectNumberUI* picker = verses ? static_cast<SelectNumberUI*>(reader->selectVerseUI.get())
                                        : static_cast<SelectNumberUI*>(reader->selectChapterUI.get());
        ASSERT_NE(picker, nullptr);
        if (verses) reader->OnClick_OpenSelectVerseUI();
        else reader->OnClick_OpenSelectChapterUI();
        Frames(5);
        ASSERT_TRUE(picker->gameObject().activeInHierarchy());
        const auto* marks = std::any_cast<PickerMarks>(picker->scrollView->GetItemData());
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->current, -1) << (verses ? "verse picker" : "chapter picker");
        Key("Down");
        // The verse picker of a chapter the text lacks is empty; the chapter picker goes to the first.
        EXPECT_EQ(picker->foundPosition(), verses ? -1 : 0);
        picker->gameObject().SetActive(false);
        Frames(2);
      }
    }
  }
}

}  // namespace
}  // namespace lectio
