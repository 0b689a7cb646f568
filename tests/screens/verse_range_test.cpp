// Ranges of verses and notes in the window, on a reader booted from made-up texts: Shift+click
// in the chapter view, Shift+arrows in the pager, the verse panel acting on the range, notes and
// their markers, a typed passage chosen in the search.
#include <gtest/gtest.h>

#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/main/selection_shade.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"
#include "store/text_catalogue.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

class VerseRangeTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    Boot({{1, 1, 1, "Alpha one one."},
          {1, 1, 2, "Alpha one two."},
          {1, 1, 3, "Alpha one three."},
          {1, 2, 1, "Alpha two one."},
          {2, 1, 1, "Beta one one."}},
         {{1, "Genesis"}, {2, "Exodus"}});
    ASSERT_TRUE(Loaded());
    Frames(5);
    panel_ = TextUI::Instance();
    ASSERT_NE(panel_, nullptr);
    screen_ = panel_->MainUI_V.get();
    ASSERT_NE(screen_, nullptr);
  }

  void ChapterMode() {
    PlayerPrefs::SetInt("MenuType", 1);
    screen_->SetChapterContent();
    Frames(3);
  }
  ui::Label* Chapter() const { return screen_->chapterContentLabel.get(); }
  bool Open() const { return panel_->gameObject().activeSelf(); }
  static std::string Clipboard() {
    return host::Activity::Current().getSystemService(host::Activity::CLIPBOARD_SERVICE)->primaryText();
  }
  static std::string Toast() {
    ui::Toast* t = ui::Toast::Showing(engine::Engine::Current());
    return t ? t->text() : "";
  }
  static std::string Abbreviation() {
    const TextEntry* text = DBBibleManager::Instance()->firstText();
    return text ? text->abbreviation : std::string();
  }
  // The marks of `kind` as (first verse, last verse) of the reference numbering.
  static std::vector<std::pair<VersePlace, VersePlace>> Ranges(MarkKind kind) {
    std::vector<std::pair<VersePlace, VersePlace>> out;
    for (const Mark& m : MarkStore::Get().List(kind)) out.emplace_back(m.first, m.last);
    return out;
  }

  // The screen point in the middle of the first line piece of the link `link` in a label.
  engine::Vec2 LinkPoint(ui::Label* label, const std::string& link) {
    label->ProcessText();
    const auto& links = label->parsed().links;
    for (const auto& box : label->layout().links) {
      if (links[static_cast<size_t>(box.index)] != link) continue;
      const engine::Vec2 origin = label->textOrigin();
      const engine::Vec3 world =
          label->gameObject().TransformPoint({origin.x + box.x + box.w * 0.5f, origin.y - box.y - box.h * 0.5f, 0});
      return ui::UICamera::Main()->WorldToScreen(world);
    }
    ADD_FAILURE() << "no link " << link;
    return {};
  }
  // Taps it, Shift held when asked.
  void TapLink(ui::Label* label, const std::string& link, bool shift) {
    const engine::Vec2 at = LinkPoint(label, link);
    engine::PointerEvent down{engine::PointerEvent::Type::Down, at};
    down.shift = shift;
    engine_.input().QueuePointer(down);
    Frames(1);
    engine_.input().QueuePointer({engine::PointerEvent::Type::Up, at});
    Frames(2);
  }
  // Presses at `from`, waits `holdFrames`, moves to `to` in steps and lets go.
  void Drag(engine::Vec2 from, engine::Vec2 to, int holdFrames) {
    engine_.input().QueuePointer({engine::PointerEvent::Type::Down, from});
    Frames(1 + holdFrames);
    for (int i = 1; i <= 8; ++i) {
      const float t = static_cast<float>(i) / 8;
      engine_.input().QueuePointer(
          {engine::PointerEvent::Type::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
      Frames(1);
    }
    engine_.input().QueuePointer({engine::PointerEvent::Type::Up, to});
    Frames(2);
  }
  void Key(const std::string& name, bool shift = false) {
    engine_.input().QueueKeyDown(name, false, shift);
    Frames(2);
  }
  int Shaded() const { return Chapter()->gameObject().GetComponent<SelectionShade>()->shown(); }

  TextUI* panel_ = nullptr;
  MainUI* screen_ = nullptr;
};

TEST_F(VerseRangeTest, ShiftClickInTheChapterViewSelectsARangeThatIsCopiedAsOneBlock) {
  ChapterMode();
  TapLink(Chapter(), "1|1|1", false);
  EXPECT_TRUE(Open());
  EXPECT_FALSE(panel_->hasRange());
  TapLink(Chapter(), "1|1|3", true);
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->lbCurVerse->text(), "Genesis 1:1-3");
  EXPECT_TRUE(panel_->Selected("1|1|2"));
  EXPECT_FALSE(panel_->Selected("1|2|1"));
  Frames(2);
  EXPECT_GE(Shaded(), 3);
  // The panel's underline covers the range while it is open, as it covers a verse.
  EXPECT_EQ(Ranges(MarkKind::Underline), (std::vector<std::pair<VersePlace, VersePlace>>{{{1, 1, 1}, {1, 1, 3}}}));

  panel_->OnClick_Copy();
  Frames(2);
  const std::string abbreviation = Abbreviation();
  EXPECT_EQ(Clipboard(), "Genesis 1:1-3" + (abbreviation.empty() ? "" : " (" + abbreviation + ")") +
                             "\n1 Alpha one one.\n2 Alpha one two.\n3 Alpha one three.");
  EXPECT_TRUE(Open());

  // A plain click drops the range and its underline and opens the one verse.
  TapLink(Chapter(), "1|1|2", false);
  EXPECT_FALSE(panel_->hasRange());
  EXPECT_EQ(panel_->value, "1|1|2");
  Frames(2);
  EXPECT_EQ(Shaded(), 0);
  EXPECT_EQ(Ranges(MarkKind::Underline), (std::vector<std::pair<VersePlace, VersePlace>>{{{1, 1, 2}, {1, 1, 2}}}));
}

// Holding a verse and then dragging selects; a drag at once still scrolls and selects nothing.
TEST_F(VerseRangeTest, AHoldThenADragOverVersesSelectsThem) {
  ChapterMode();
  const engine::Vec2 first = LinkPoint(Chapter(), "1|1|1"), third = LinkPoint(Chapter(), "1|1|3");
  Drag(first, third, 0);
  EXPECT_FALSE(panel_->hasRange());
  EXPECT_FALSE(Open());
  Drag(first, third, 40);
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->selection.first(), 0);
  EXPECT_EQ(panel_->selection.last(), 2);
  EXPECT_TRUE(Open());
  EXPECT_EQ(panel_->lbCurVerse->text(), "Genesis 1:1-3");
  // The chapter view scrolls again after the selection.
  EXPECT_TRUE(Chapter()->gameObject().GetComponent<ui::DragScrollView>()->enabled());
}

TEST_F(VerseRangeTest, HighlightAndBookmarkCoverTheRangeAsOneMark) {
  panel_->OpenVerse("1|1|3");
  panel_->ExtendSelection("1|1|1");  // backwards: the range still runs 1 to 3
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->lbHighLight->text(), "Add Highlight");
  panel_->OnClick_HighLight();
  const std::vector<std::pair<VersePlace, VersePlace>> range{{{1, 1, 1}, {1, 1, 3}}};
  EXPECT_EQ(Ranges(MarkKind::Highlight), range);
  EXPECT_EQ(Toast(), "Highlight added");
  EXPECT_EQ(panel_->lbHighLight->text(), "Remove Highlight");
  EXPECT_TRUE(MarkStore::Get().CoversKey(MarkKind::Highlight, "1|1|2"));
  panel_->OnClick_HighLight();
  EXPECT_TRUE(Ranges(MarkKind::Highlight).empty());

  panel_->OnClick_BookMark();
  EXPECT_EQ(Ranges(MarkKind::Bookmark), range);
  EXPECT_FALSE(Open());
  // The one-verse lists the older builds read hold no range.
  EXPECT_TRUE(TextUI::GetBookMarkList().empty());
  ASSERT_TRUE(panel_->hasRange());
  panel_->OpenSelection();
  EXPECT_EQ(panel_->lbBookMark->text(), "Remove Bookmark");
  panel_->OnClick_BookMark();
  EXPECT_TRUE(Ranges(MarkKind::Bookmark).empty());
}

TEST_F(VerseRangeTest, ARangeStaysInOneBookAndEscapeDropsIt) {
  panel_->OpenVerse("1|2|1");
  panel_->ExtendSelection("2|1|1");  // another book: the selection starts anew there
  EXPECT_FALSE(panel_->hasRange());
  EXPECT_EQ(panel_->value, "2|1|1");
  panel_->OpenVerse("1|2|1");
  panel_->ExtendSelection("1|1|2");
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->lbCurVerse->text(), "Genesis 1:2-2:1");
  panel_->OnClick_Copy();
  Frames(2);
  EXPECT_NE(Clipboard().find("\n1:2 Alpha one two.\n1:3 Alpha one three.\n2:1 Alpha two one."), std::string::npos)
      << Clipboard();

  Key("Escape");  // closes the panel, and the range with it
  EXPECT_FALSE(Open());
  EXPECT_FALSE(panel_->hasRange());
  for (const auto& [first, last] : Ranges(MarkKind::Underline)) EXPECT_EQ(first, last);
  // With nothing open, Escape drops a range before it asks to leave.
  panel_->SelectRows(0, 1, false);
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_FALSE(Open());
  Key("Escape");
  EXPECT_FALSE(panel_->hasRange());
  EXPECT_FALSE(ui::Modal::Top(engine_));
}

TEST_F(VerseRangeTest, ShiftArrowsInThePagerSelectAndEnterOpensThePanelOnTheRange) {
  Key("Right", true);
  Key("Right", true);
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->selection.first(), 0);
  EXPECT_EQ(panel_->selection.last(), 2);
  EXPECT_FALSE(Open());  // the keys go on selecting
  Key("Left", true);
  EXPECT_EQ(panel_->selection.last(), 1);
  Key("Return");
  EXPECT_TRUE(Open());
  EXPECT_EQ(panel_->lbCurVerse->text(), "Genesis 1:1-2");
}

TEST_F(VerseRangeTest, ANoteOnARangeIsStoredMarkedAndFoundByTheSearch) {
  ChapterMode();
  panel_->OpenVerse("1|1|1");
  panel_->ExtendSelection("1|1|2");
  EXPECT_EQ(panel_->lbNote->text(), "Add Note");
  panel_->OnClick_Note();
  Frames(2);
  ASSERT_TRUE(panel_->noteCard->activeSelf());
  ui::TextField* field = panel_->noteField.get();
  ASSERT_TRUE(field->focused());
  EXPECT_EQ(panel_->lbNotePlace->text(), "Genesis 1:1-2");
  // Typed over two lines: Enter breaks the line in a note.
  engine_.input().QueueText("Zephyr first");
  Frames(1);
  Key("Return");
  engine_.input().QueueText("and second");
  Frames(2);
  EXPECT_EQ(field->text(), "Zephyr first\nand second");
  engine_.input().QueueKeyDown("Return", true);  // Ctrl+Enter saves
  Frames(2);
  EXPECT_FALSE(panel_->noteCard->activeSelf());
  EXPECT_EQ(Toast(), "Note saved");
  EXPECT_EQ(panel_->lbNote->text(), "Edit Note");
  const std::vector<Mark> notes = MarkStore::Get().List(MarkKind::Note);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].note, "Zephyr first\nand second");
  EXPECT_EQ(notes[0].first, (VersePlace{1, 1, 1}));
  EXPECT_EQ(notes[0].last, (VersePlace{1, 1, 2}));

  // One marker, after the range's last verse; a click on it opens the note again.
  const std::string text = Chapter()->text();
  EXPECT_EQ(text.find("[url=note:1|1|1]"), std::string::npos);
  EXPECT_NE(text.find("[url=note:1|1|2]"), std::string::npos) << text;
  panel_->OnClick_Close();
  TapLink(Chapter(), "note:1|1|2", false);
  ASSERT_TRUE(panel_->noteCard->activeSelf());
  EXPECT_EQ(field->text(), "Zephyr first\nand second");
  EXPECT_EQ(panel_->noteId(), notes[0].id);
  panel_->OnClick_CloseNote();

  // The pager's row of that verse carries the marker too.
  PlayerPrefs::SetInt("MenuType", 0);
  screen_->JumpToIndex(1);
  Frames(3);
  bool marked = false;
  std::vector<MainUIScrollItem*> rows;
  screen_->gameObject().GetComponentsInChildren(rows, true);
  for (MainUIScrollItem* row : rows)
    if (row->lbText && row->lbText->text().find("[url=1|1|2]") != std::string::npos)
      marked = row->lbText->text().find("[url=note:1|1|2]") != std::string::npos;
  EXPECT_TRUE(marked);
  PlayerPrefs::SetInt("MenuType", 1);
  screen_->JumpToIndex(1);
  Frames(3);

  // The search finds the note by its words, in its own section.
  auto* search = screen_->searchUI->GetComponent<SearchUI>();
  screen_->searchUI->SetActive(true);
  search->lbKeywordForSearch->SetText("zephyr");
  search->OnClick_Search();
  Frames(2);
  const std::string found = search->lbContents->text();
  EXPECT_NE(found.find("Notes found: 1"), std::string::npos) << found;
  EXPECT_NE(found.find("Zephyr first"), std::string::npos) << found;
  screen_->searchUI->SetActive(false);

  // Removed from its card, the note and its marker are gone.
  panel_->OpenNote("1|1|2");
  panel_->OnClick_RemoveNote();
  Frames(2);
  EXPECT_TRUE(MarkStore::Get().List(MarkKind::Note).empty());
  EXPECT_EQ(Chapter()->text().find("[url=note:"), std::string::npos);
}

// A note saved after steps in the pager leaves the reader on the verse it shows.
TEST_F(VerseRangeTest, SavingANoteKeepsTheReaderWhereItStands) {
  Mark note;
  note.kind = MarkKind::Note;
  note.first = note.last = {1, 1, 1};
  note.note = "first";
  ASSERT_TRUE(MarkStore::Get().Add(note));
  Key("Right");
  Key("Right");
  Frames(30);
  ASSERT_EQ(screen_->_v, 3);
  panel_->OpenNote("1|1|1");
  ASSERT_TRUE(panel_->noteCard->activeSelf());
  panel_->noteField->SetText("second");
  panel_->OnClick_SaveNote();
  Frames(2);
  EXPECT_EQ(MarkStore::Get().List(MarkKind::Note).at(0).note, "second");
  EXPECT_EQ(screen_->_v, 3);
  // And so does dropping a range.
  panel_->SelectRows(0, 1, false);
  Key("Right");
  Key("Right");
  Frames(30);
  ASSERT_EQ(screen_->_v, 3);
  EXPECT_TRUE(panel_->ClearRange());
  EXPECT_EQ(screen_->_v, 3);
}

TEST_F(VerseRangeTest, ANoteLongerThanANoteHoldsIsRefusedAndKeptInTheField) {
  panel_->OpenVerse("1|1|1");
  panel_->OnClick_Note();
  // 60,000 two-byte letters: within the field's characters, past a note's 100 KB.
  std::string longNote;
  for (int i = 0; i < 60000; ++i) longNote += "\xC3\xA9";
  panel_->noteField->SetText(longNote);
  panel_->OnClick_SaveNote();
  Frames(2);
  EXPECT_TRUE(MarkStore::Get().List(MarkKind::Note).empty());
  EXPECT_TRUE(panel_->noteCard->activeSelf());
  EXPECT_EQ(panel_->noteField->text(), longNote);
  EXPECT_NE(Toast().find("too long"), std::string::npos) << Toast();
  // An emptied note on a verse without one stores nothing.
  panel_->noteField->SetText("   ");
  panel_->OnClick_SaveNote();
  EXPECT_TRUE(MarkStore::Get().List(MarkKind::Note).empty());
  EXPECT_FALSE(panel_->noteCard->activeSelf());
}

TEST_F(VerseRangeTest, EnterOnATypedPassageGoesToItWithItsVersesSelected) {
  auto* search = screen_->searchUI->GetComponent<SearchUI>();
  screen_->searchUI->SetActive(true);
  search->lbKeywordForSearch->SetText("Genesis 1:2-3");
  search->Submit();
  Frames(2);
  ASSERT_TRUE(panel_->hasRange());
  EXPECT_EQ(panel_->selection.first(), 1);
  EXPECT_EQ(panel_->selection.last(), 2);
  EXPECT_EQ(screen_->_index, 1);
  EXPECT_FALSE(screen_->searchUI->activeSelf());
  // One verse is gone to without a selection.
  screen_->searchUI->SetActive(true);
  panel_->ClearRange();
  search->lbKeywordForSearch->SetText("Exodus 1:1");
  search->Submit();
  EXPECT_FALSE(panel_->hasRange());
  EXPECT_EQ(screen_->_index, 4);
}

}  // namespace
}  // namespace lectio
