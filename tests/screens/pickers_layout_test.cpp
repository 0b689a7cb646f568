// The pickers and the menu on a reader booted from made-up texts: at every window size each
// sheet lays out inside the window without overlaps, and its rows are as wide as its list.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "support/contrast.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

class PickersLayoutTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    // Book 1 has 30 chapters; its first chapter 20 verses.
    std::vector<storetest::Verse> verses;
    for (int v = 1; v <= 20; ++v) verses.push_back({1, 1, v, "A made-up verse " + std::to_string(v) + "."});
    for (int c = 2; c <= 30; ++c) verses.push_back({1, c, 1, "A made-up chapter " + std::to_string(c) + "."});
    Boot(verses);
    ASSERT_TRUE(Loaded());
    Frames(5);
  }

  // What is wrong with an open sheet: its layout, and rows that are not as wide as its list.
  static std::vector<std::string> Problems(const SelectScreen& sheet) {
    std::vector<std::string> out;
    if (!sheet.layout) return {"no laid-out card"};
    out = ui::CheckLayoutBounds(sheet.layout->gameObject());
    const UIInfiniteScrollView* list = sheet.scrollView.get();
    const float width = sheet.listArea->rect().width;
    if (list->GetLastIndex() == 0) out.push_back("an empty list");
    for (int i = 0; i < list->poolSize(); ++i) {
      const UIInfiniteScrollItem* row = list->ItemInSlot(i);
      if (!row->thisWidget || row->thisWidget->width() != static_cast<int>(width))
        out.push_back("row " + std::to_string(row->itemDataIndex) + " is not as wide as the list");
    }
    return out;
  }

};

TEST_F(PickersLayoutTest, EverySheetFitsEveryWindowSize) {
  const struct {
    int w, h;
  } sizes[] = {{720, 1280}, {506, 900}, {1280, 720}, {1920, 1080}, {900, 700}, {600, 1400}};
  for (const auto& size : sizes) {
    window_->Resize(size.w, size.h);
    Frames(3);
    MainUI* reader = engine_.FindObjectOfType<MainUI>(false);
    ASSERT_NE(reader, nullptr);
    const struct {
      void (MainUI::*open)();
      SelectScreen* sheet;
    } sheets[] = {
        {&MainUI::OnClick_OpenSelectBookUI, reader->selectBookUI.get()},
        {&MainUI::OnClick_OpenSelectChapterUI, reader->selectChapterUI.get()},
        {&MainUI::OnClick_OpenSelectVerseUI, reader->selectVerseUI.get()},
        {&MainUI::OnClick_OpenMenuUI, reader->menuUI.get()},
    };
    for (const auto& s : sheets) {
      (reader->*s.open)();
      Frames(2);
      for (const std::string& problem : Problems(*s.sheet))
        ADD_FAILURE() << size.w << "x" << size.h << " " << s.sheet->gameObject().name() << ": " << problem;
      s.sheet->OnClick_Close();
      Frames(1);
    }
  }
}

// Hovering a row or a slot, the current one too (dark fill, light caption), keeps its caption
// readable: the hover shades the row's own colour.
TEST_F(PickersLayoutTest, HoveredRowsAndSlotsKeepTheirCaptionsReadable) {
  MainUI* reader = engine_.FindObjectOfType<MainUI>(false);
  ASSERT_NE(reader, nullptr);
  for (void (MainUI::*open)() : {&MainUI::OnClick_OpenSelectBookUI, &MainUI::OnClick_OpenSelectChapterUI,
                                 &MainUI::OnClick_OpenSelectVerseUI, &MainUI::OnClick_OpenMenuUI}) {
    std::invoke(open, reader);
    Frames(3);
    std::vector<ui::Button*> buttons;
    for (SelectScreen* sheet : {static_cast<SelectScreen*>(reader->selectBookUI.get()),
                                static_cast<SelectScreen*>(reader->selectChapterUI.get()),
                                static_cast<SelectScreen*>(reader->selectVerseUI.get()),
                                static_cast<SelectScreen*>(reader->menuUI.get())})
      if (sheet->gameObject().activeInHierarchy()) sheet->scrollView->gameObject().GetComponentsInChildren(buttons);
    ASSERT_FALSE(buttons.empty());
    for (ui::Button* button : buttons) {
      engine::GameObject& target = button->tweenTarget ? *button->tweenTarget : button->gameObject();
      const ui::Widget* back = target.GetComponent<ui::Widget>();
      const ui::Label* caption = button->gameObject().GetComponentInChildren<ui::Label>();
      if (!back || !caption || !button->gameObject().activeInHierarchy()) continue;
      button->duration = 0;
      const float atRest = lectio::testing::Contrast(back->color(), caption->color());
      button->OnHover(true);
      EXPECT_GT(lectio::testing::Contrast(back->color(), caption->color()), std::min(4.5f, atRest * 0.8f))
          << button->gameObject().name() << " \"" << caption->text() << "\"";
      button->OnHover(false);
    }
    Frames(1);
    engine_.input().QueueKeyDown("Escape");
    Frames(3);
  }
}

}  // namespace
}  // namespace lectio
