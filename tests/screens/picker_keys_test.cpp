// The pickers from the keyboard on a reader booted from made-up texts: arrows, pages, Home, End
// and Enter; typed names in other scripts; the found book marked; a chosen book opening its
// chapter picker and a chosen chapter its verse picker.
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_book/select_book_ui_scroll_item.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

class PickerKeysTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    // Thirty made-up books of three chapters of four verses, named in several scripts.
    std::vector<storetest::Verse> verses;
    std::vector<storetest::Named> names;
    const char* scripts[] = {"Alpha", "Бета", "감마", "Δέλτα", "エプシロン", "泽塔"};
    for (int b = 1; b <= 30; ++b) {
      names.push_back({b, std::string(scripts[(b - 1) % 6]) + " " + std::to_string(b)});
      for (int c = 1; c <= 3; ++c)
        for (int v = 1; v <= 4; ++v) verses.push_back({b, c, v, "made-up words"});
    }
    Boot(verses, names);
    ASSERT_TRUE(Loaded());
    Frames(5);
    main_ = engine_.FindObjectOfType<MainUI>();
    ASSERT_NE(main_, nullptr);
  }
  void Key(const char* name) {
    engine_.input().QueueKeyDown(name);
    Frames(2);
  }
  void Type(const char* text) {
    engine_.input().QueueText(text);
    Frames(2);
  }
  SelectBookUI* Books() {
    main_->OnClick_OpenSelectBookUI();
    Frames(3);
    return main_->selectBookUI.get();
  }
  // The book-picker row showing `position`, or null.
  SelectBookUIScrollItem* Row(SelectBookUI* picker, int position) {
    UIInfiniteScrollView* list = picker->scrollView.get();
    for (int i = 0; i < list->poolSize(); ++i) {
      UIInfiniteScrollItem* item = list->ItemInSlot(i);
      if (item && item->itemDataIndex == position && item->gameObject().activeSelf())
        return item->gameObject().GetComponent<SelectBookUIScrollItem>();
    }
    return nullptr;
  }
  MainUI* main_ = nullptr;
};

TEST_F(PickerKeysTest, ArrowsPagesHomeEndAndEnterInTheBookPicker) {
  SelectBookUI* picker = Books();
  ASSERT_TRUE(picker->gameObject().activeInHierarchy());
  EXPECT_EQ(picker->foundPosition(), -1);
  Key("Down");
  Key("Down");
  EXPECT_EQ(picker->foundPosition(), 2) << "from the reader's book, two on";
  Key("Up");
  EXPECT_EQ(picker->foundPosition(), 1);
  Key("End");
  EXPECT_EQ(picker->foundPosition(), 29);
  Key("Down");
  EXPECT_EQ(picker->foundPosition(), 29) << "the end stays the end";
  Key("Home");
  EXPECT_EQ(picker->foundPosition(), 0);
  Key("PageDown");
  const int page = picker->foundPosition();
  EXPECT_GT(page, 3);
  Key("PageUp");
  EXPECT_EQ(picker->foundPosition(), 0);
  // The found row is marked, in a look of its own.
  Key("Down");
  SelectBookUIScrollItem* row = Row(picker, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->button->defaultColor(), row->look.foundBack);

  // Enter moves the reader and opens the chapter picker; Enter there the verse picker.
  Key("Return");
  EXPECT_FALSE(picker->gameObject().activeInHierarchy());
  EXPECT_EQ(main_->_b, 2);
  ASSERT_TRUE(main_->selectChapterUI->gameObject().activeInHierarchy());
  Key("Down");  // a grid: one row of chapters down, then one on
  Key("Right");
  const int chapters = main_->selectChapterUI->foundPosition();
  EXPECT_GT(chapters, 0);
  Key("Return");
  EXPECT_FALSE(main_->selectChapterUI->gameObject().activeInHierarchy());
  EXPECT_EQ(main_->_c, std::min(chapters, 2) + 1);
  EXPECT_EQ(main_->_v, 1);
  ASSERT_TRUE(main_->selectVerseUI->gameObject().activeInHierarchy());
  // Closing the verse picker stays at verse 1.
  main_->selectVerseUI->OnClick_Close();
  Frames(2);
  EXPECT_EQ(main_->_v, 1);
}

TEST_F(PickerKeysTest, TypingFindsABookInEveryScript) {
  const struct {
    const char* typed;
    int position;
  } cases[] = {
      {"бе", 1},      // Cyrillic, folded
      {"БЕТА 8", 7},  // blanks do not matter
      {"감", 2},     {"δέλ", 3}, {"ΔΈΛΤΑ 10", 9}, {"エプ", 4}, {"泽", 5}, {"alpha 13", 12},
  };
  for (const auto& c : cases) {
    SelectBookUI* picker = Books();
    Type(c.typed);
    EXPECT_EQ(picker->foundPosition(), c.position) << c.typed;
    picker->OnClick_Close();
    Frames(2);
  }
  // The input method's composition finds as it goes; Enter chooses what it found.
  SelectBookUI* picker = Books();
  engine_.input().QueueComposition("감");
  Frames(2);
  EXPECT_EQ(picker->foundPosition(), 2);
  Key("Return");
  EXPECT_EQ(main_->_b, 3);
}

}  // namespace
}  // namespace lectio
