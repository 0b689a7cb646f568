// Irregular chapters on a reader booted from made-up texts: a chapter that lacks a verse, the
// last verses of the text reached in the chapter view, and a chapter the text lacks altogether
// (kept as one empty verse).
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include <string>
#include <vector>

#include "platform/ui/label.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/chapter_view.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/main/parallel_chapter.hpp"
#include "screens/select_common/select_grid.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "store/reader_settings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

// 1:2 lacks verse 2; book 2, chapter 1 is a chapter the text lacks; book 3 ends the text with a
// chapter longer than a screen.
std::vector<storetest::Verse> Verses() {
  std::vector<storetest::Verse> v{{1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 1, 3, "c"}, {1, 2, 1, "d"}, {1, 2, 3, "e"},
                                  {1, 2, 4, "f"}, {2, 1, 1, ""},  {2, 2, 1, "g"}, {2, 2, 2, "h"}};
  for (int n = 1; n <= 40; ++n)
    v.push_back({3, 1, n, "A made-up verse of the last chapter, number " + std::to_string(n) + "."});
  return v;
}
const std::vector<storetest::Named> kNames{{1, "One"}, {2, "Two"}, {3, "Three"}};

class VerseNumbersTest : public testing::BootedReader {
 protected:
  void Start(std::vector<std::pair<const char*, int>> stored) {
    Boot(Verses(), kNames, stored);
    ASSERT_TRUE(Loaded());
    // A second text is read after the first one; what is shown is checked once both are in.
    const bool second = std::any_of(stored.begin(), stored.end(),
                                    [](const auto& kv) { return std::string_view(kv.first) == "SecondLang"; });
    for (int i = 0; second && i < 600; ++i) {
      const auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
      if (manager && manager->hasSecond()) break;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The pager fills its pooled rows over the first frames after the texts come in.
    Frames(30);
    std::vector<MainUI*> all;
    for (auto& root : engine_.roots()) root->GetComponentsInChildren(all);
    for (MainUI* ui : all)
      if (ui->gameObject().activeInHierarchy()) reader = ui;
    ASSERT_NE(reader, nullptr);
  }

  // The numbers the verse picker's slots show, in order.
  std::vector<int> PickerNumbers() const {
    std::vector<std::pair<int, int>> slots;  // position, number
    UIInfiniteScrollView* list = reader->selectVerseUI->scrollView.get();
    for (int i = 0; i < list->poolSize(); ++i) {
      auto* row = list->ItemInSlot(i)->gameObject().GetComponent<SelectGridRow>();
      if (!row->gameObject().activeInHierarchy()) continue;
      for (const auto& slot : row->items) {
        if (slot->destroyed()) continue;
        auto* s = slot->GetComponent<SelectGridSlot>();
        slots.emplace_back(s->itemDataIndex, std::stoi(s->lbText->text()));
      }
    }
    std::sort(slots.begin(), slots.end());
    std::vector<int> out;
    for (const auto& [position, number] : slots) out.push_back(number);
    return out;
  }
  SelectGridSlot* Slot(int number) const {
    UIInfiniteScrollView* list = reader->selectVerseUI->scrollView.get();
    for (int i = 0; i < list->poolSize(); ++i)
      for (const auto& slot : list->ItemInSlot(i)->gameObject().GetComponent<SelectGridRow>()->items)
        if (auto* s = slot->GetComponent<SelectGridSlot>();
            !slot->destroyed() && s->lbText->text() == std::to_string(number))
          return s;
    return nullptr;
  }
  void Key(const char* name) {
    engine_.input().QueueKeyDown(name, false);
    Frames(2);
  }
  void ExpectAt(int b, int c, int v) {
    EXPECT_EQ(reader->_b, b);
    EXPECT_EQ(reader->_c, c);
    EXPECT_EQ(reader->_v, v);
    EXPECT_EQ(PlayerPrefs::GetInt("BookIndex", 0), b);
    EXPECT_EQ(PlayerPrefs::GetInt("ChapterIndex", 0), c);
    EXPECT_EQ(PlayerPrefs::GetInt("VerseIndex", 0), v);
  }
  // The pager row showing data row `row`.
  MainUIScrollItem* PagerRow(int row) const {
    UIInfiniteScrollView* list = reader->scrollView.get();
    for (int i = 0; i < list->poolSize(); ++i)
      if (UIInfiniteScrollItem* item = list->ItemInSlot(i); item && item->itemDataIndex == row)
        return item->gameObject().GetComponent<MainUIScrollItem>();
    return nullptr;
  }

  MainUI* reader = nullptr;
};

TEST_F(VerseNumbersTest, VersePickerOffersTheVersesOfTheChapterAndGoesToTheOneChosen) {
  Start({{"BookIndex", 1}, {"ChapterIndex", 2}, {"VerseIndex", 1}});
  reader->OnClick_OpenSelectVerseUI();
  Frames(3);
  EXPECT_EQ(PickerNumbers(), (std::vector<int>{1, 3, 4}));
  SelectGridSlot* three = Slot(3);
  ASSERT_NE(three, nullptr);
  three->OnClick_Select();
  Frames(3);
  ExpectAt(1, 2, 3);
  // The reader's own verse is marked where it stands (the second slot), and End takes the last.
  reader->OnClick_OpenSelectVerseUI();
  Frames(3);
  EXPECT_EQ(reader->selectVerseUI->foundPosition(), -1);
  EXPECT_EQ(CurrentPosition(Slot(3)->thisItem.get()), 1);
  Key("End");
  Key("Return");
  ExpectAt(1, 2, 4);
}

TEST_F(VerseNumbersTest, ChapterViewStaysOnTheLastVersesOfTheText) {
  Start({{"MenuType", 1}, {"BookIndex", 3}, {"ChapterIndex", 1}, {"VerseIndex", 40}});
  ExpectAt(3, 1, 40);  // where the last run left the reader
  for (const auto& [w, h] : {std::pair{1280, 699}, {1920, 1059}, {720, 1280}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    window_->Resize(w, h);
    Frames(3);
    for (int verse : {40, 38, 39}) {
      reader->OnClick_OpenSelectVerseUI();
      Frames(3);
      // What a tap on the verse's slot sends.
      reader->selectVerseUI->scrollView->SendCustomEvent(ItemValue(0), ItemValue(verse));
      Frames(3);
      ExpectAt(3, 1, verse);
    }
  }
}

TEST_F(VerseNumbersTest, AChapterTheTextLacksSaysSoInBothViews) {
  const std::string note = "This text does not have Two 1.";
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "chapter view" : "pager");
    Start({{"MenuType", mode}, {"BookIndex", 2}, {"ChapterIndex", 1}, {"VerseIndex", 1}});
    ExpectAt(2, 1, 1);
    if (mode == 1) {
      EXPECT_EQ(reader->chapterContentLabel->text(), note);
      continue;
    }
    ASSERT_NE(PagerRow(reader->CaptionedRow()), nullptr);
    EXPECT_EQ(PagerRow(reader->CaptionedRow())->lbText->text(), note);
    // A chapter with words is the store's text as before.
    ASSERT_NE(PagerRow(reader->CaptionedRow() + 1), nullptr);
    EXPECT_EQ(PagerRow(reader->CaptionedRow() + 1)->lbText->text(), "[url=2|2|1]g[/url]");
  }
}

TEST_F(VerseNumbersTest, AChapterTheTextLacksOffersTheSecondTexts) {
  // The second text (the Korean sample set) has 2:1.
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "chapter view" : "pager");
    Start({{"MenuType", mode}, {"BookIndex", 2}, {"ChapterIndex", 1}, {"VerseIndex", 1}, {"SecondLang", 23}});
    if (mode == 1) {
      ASSERT_TRUE(reader->chapterView->showsTwo());
      ParallelChapter* two = reader->chapterView->parallel.get();
      ASSERT_GE(two->rowCount(), 1);
      EXPECT_EQ(two->FirstLabel(0)->text(), "This text does not have Two 1. Here it is from the second text.");
      EXPECT_NE(two->SecondLabel(0)->text().find("[url=2|1|1]Korean 2:1:1"), std::string::npos);
      continue;
    }
    MainUIScrollItem* row = PagerRow(reader->CaptionedRow());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbText->text(),
              "This text does not have Two 1. Switch to Whole Chapter to read it in the second text.");
    EXPECT_NE(row->lbSecond->text().find("Korean 2:1:1"), std::string::npos);
  }
}

}  // namespace
}  // namespace lectio
