// The pickers and the menu on a reader booted from made-up texts: at every window size each
// sheet lays out inside the window without overlaps, its rows are as wide as its list, and what
// a row or a slot holds stays inside it without overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_common/select_grid.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "support/contrast.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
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

  // A widget's rectangle in the world: left, bottom, right, top.
  struct Box {
    float l, b, r, t;
    bool Holds(const Box& o) const { return o.l >= l - 0.5f && o.r <= r + 0.5f && o.b >= b - 0.5f && o.t <= t + 0.5f; }
    bool Meets(const Box& o) const { return o.l < r - 0.5f && l < o.r - 0.5f && o.b < t - 0.5f && b < o.t - 0.5f; }
  };
  static Box BoxOf(const ui::Widget& w) {
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Vec3& c : w.worldCorners()) {
      box.l = std::min(box.l, c.x), box.r = std::max(box.r, c.x);
      box.b = std::min(box.b, c.y), box.t = std::max(box.t, c.y);
    }
    return box;
  }

  // What is wrong inside the rows of an open sheet: a name and its caption that leave their row
  // or run into each other; in a grid, slots that leave their row or meet, and a number and its
  // caption that leave their slot, meet, or stand the wrong way up.
  static std::vector<std::string> RowProblems(const SelectScreen& sheet) {
    std::vector<std::string> out;
    const UIInfiniteScrollView* list = sheet.scrollView.get();
    for (int i = 0; i < list->poolSize(); ++i) {
      const UIInfiniteScrollItem* row = list->ItemInSlot(i);
      if (!row || !row->thisWidget || !row->gameObject().activeInHierarchy()) continue;
      const std::string name = "row " + std::to_string(row->itemDataIndex);
      const Box rowBox = BoxOf(*row->thisWidget);
      std::vector<SelectGridSlot*> slots;
      row->gameObject().GetComponentsInChildren(slots);
      if (slots.empty()) {
        const auto* text = row->gameObject().GetComponentInChildren<SelectListRow>();
        if (!text || !text->lbText || !text->lbSelectText) continue;
        const Box a = BoxOf(*text->lbText), b = BoxOf(*text->lbSelectText);
        if (!rowBox.Holds(a) || !rowBox.Holds(b)) out.push_back(name + ": its name or caption leaves the row");
        if (a.Meets(b)) out.push_back(name + ": its name runs into its caption");
        continue;
      }
      for (size_t k = 0; k < slots.size(); ++k) {
        const SelectGridSlot& slot = *slots[k];
        const std::string at = name + " slot " + std::to_string(slot.itemDataIndex + 1);
        const Box box = BoxOf(*slot.button->gameObject().GetComponent<ui::Widget>());
        if (!rowBox.Holds(box)) out.push_back(at + " leaves the row");
        for (size_t j = k + 1; j < slots.size(); ++j) {
          if (box.Meets(BoxOf(*slots[j]->button->gameObject().GetComponent<ui::Widget>())))
            out.push_back(at + " meets the next slot");
        }
        const Box number = BoxOf(*slot.lbText), caption = BoxOf(*slot.lbSelectText);
        if (!box.Holds(number) || !box.Holds(caption)) out.push_back(at + ": its number or caption leaves it");
        if (number.Meets(caption) || caption.t > number.b + 0.5f)
          out.push_back(at + ": its caption is not below the number");
      }
    }
    return out;
  }
};

TEST_F(PickersLayoutTest, EverySheetFitsEveryWindowSize) {
  const struct { int w, h; } sizes[] = {{720, 1280}, {506, 900}, {1280, 720}, {1920, 1080}, {900, 700}, {600, 1400}};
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
      for (const std::string& problem : RowProblems(*s.sheet))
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
    for (SelectScreen* sheet :
         {static_cast<SelectScreen*>(reader->selectBookUI.get()),
          static_cast<SelectScreen*>(reader->selectChapterUI.get()),
          static_cast<SelectScreen*>(reader->selectVerseUI.get()), static_cast<SelectScreen*>(reader->menuUI.get())})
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
