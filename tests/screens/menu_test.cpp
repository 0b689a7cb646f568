// The menu on a reader booted from made-up texts with four menu entries: three rows with the
// first three names; the mode rows store the reading mode and close the menu; the bookmark row
// leaves the mode alone and opens the bookmark list.
#include <gtest/gtest.h>

#include "platform/ui/label.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/menu/menu_ui_scroll_item.hpp"
#include "shell/user.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

class MenuTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    Boot({{1, 1, 1, "A made-up verse."}, {1, 1, 2, "Another made-up verse."}});
    ASSERT_TRUE(Loaded());
    Frames(5);
    reader_ = engine_.FindObjectOfType<MainUI>(false);
    ASSERT_NE(reader_, nullptr);
    menu_ = reader_->menuUI.get();
  }
  // Opens the menu and taps its row `d` (the row's own button handler).
  void Choose(int d) {
    reader_->OnClick_OpenMenuUI();
    Frames(2);
    UIInfiniteScrollView* list = menu_->scrollView.get();
    UIInfiniteScrollItem* row = list->ItemInSlot(list->SlotOf(d));
    ASSERT_NE(row, nullptr) << d;
    row->gameObject().GetComponent<MenuUIScrollItem>()->OnClick_();
    Frames(2);
  }

  MainUI* reader_ = nullptr;
  MenuUI* menu_ = nullptr;
};

TEST_F(MenuTest, ThreeRowsForFourEntriesEachDoingItsPart) {
  reader_->OnClick_OpenMenuUI();
  Frames(2);
  UIInfiniteScrollView* list = menu_->scrollView.get();
  ASSERT_EQ(list->GetLastIndex(), 3);
  const char* names[] = {"Verse", "Chapter", "BookMark"};
  for (int d = 0; d < 3; ++d)
    EXPECT_EQ(list->ItemInSlot(list->SlotOf(d))->gameObject().GetComponent<MenuUIScrollItem>()->lbText->text(),
              names[d]);
  menu_->OnClick_Close();

  Choose(1);
  EXPECT_EQ(User::GetMenuType(), 1);
  EXPECT_FALSE(menu_->gameObject().activeSelf());
  EXPECT_TRUE(reader_->ChapterMode->activeSelf());
  Choose(0);
  EXPECT_EQ(User::GetMenuType(), 0);
  EXPECT_TRUE(reader_->VerseMode->activeSelf());

  Choose(2);
  EXPECT_EQ(User::GetMenuType(), 0);
  EXPECT_FALSE(menu_->gameObject().activeSelf());
  EXPECT_TRUE(reader_->bookMarkUI->activeSelf());
}

}  // namespace
}  // namespace lectio
