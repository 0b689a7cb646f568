// Book numbers at the edge of the int range, from a text or from the stored place: the reader's
// captions and the book picker take them without arithmetic past the range (the sanitizer
// build traps any), and keep working.
#include <gtest/gtest.h>

#include <climits>

#include "booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"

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

}  // namespace
}  // namespace lectio
