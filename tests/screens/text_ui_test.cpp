// The verse action panel on a reader booted from made-up texts: taps on verse links, the
// actions and their marks, the clipboard and the share hand-over.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/booted_reader.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"

namespace lectio {
namespace {

using engine::LogCapture;
using prefs::PlayerPrefs;
using storetest::ScopedEnv;

// Boots a reader over four made-up verses, drives the verse panel by finger taps or by direct
// calls to its actions, and reads the outcome from captions, mark lists, the toast, the clipboard
// and the count of running programs. SetUp has to boot and run frames before it looks the panel
// up, since the tests work through panel_. A tap is queued as pointer events, so frames must run
// before its effect can be read. A direct call changes the marks and captions at once, but the
// tests run a few more frames before they read the pager rows again.
class TextUITest : public testing::BootedReader {
 protected:
  void SetUp() override {
    // Set before Boot so that it holds for the whole start. The call is static, so TearDown turns
    // it off again for the tests that follow.
    OrvDebug::SetDebugBuildForTesting(true);
    // Made up; the last verse carries what a shell would act on.
    const std::string tricky = "He said \"go\"; 'stay' $(touch " + (dir_ / "ran").string() + ") `touch " +
                               (dir_ / "ran2").string() + "`\nand a second line.";
    // The order gives the row numbers the tests count on, from 0: 1|1|1 is row 0, 1|1|2 row 1,
    // 1|2|1 row 2 and 2|1|1 row 3. RealText(3) is therefore the tricky verse; a verse inserted
    // before the end shifts these numbers.
    Boot({{1, 1, 1, "Alpha one one."}, {1, 1, 2, "Alpha one two."}, {1, 2, 1, "Alpha two one."}, {2, 1, 1, tricky}});
    ASSERT_TRUE(Loaded());
    Frames(5);
    panel_ = TextUI::Instance();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a null
    // panel_.
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override { OrvDebug::SetDebugBuildForTesting(false); }

  void Frame() { Frames(1); }
  bool Open() const { return panel_->gameObject().activeSelf(); }
  // An unset label gives a text no caption has, so the comparison fails readably instead of
  // following a null reference.
  static std::string Caption(const engine::Ref<ui::Label>& label) { return label ? label->text() : "<none>"; }
  // Gives an empty string when no message is showing.
  static std::string Toast() {
    ui::Toast* t = ui::Toast::Showing(engine::Engine::Current());
    return t ? t->text() : "";
  }
  static std::string Clipboard() {
    return host::Activity::Current().getSystemService(host::Activity::CLIPBOARD_SERVICE)->primaryText();
  }
  static std::string RealText(int row) { return DBBibleManager::Instance()->info.GetCopyText(row); }

  // The label of the pager row that shows `key` (the list builds its rows afresh at every jump).
  static ui::Label* PagerLabel(MainUI* screen, const std::string& key) {
    std::vector<MainUIScrollItem*> rows;
    screen->gameObject().GetComponentsInChildren(rows, true);
    // The closing bracket is part of the search, so 1|1|1 does not match a row linking 1|1|12.
    // Rows without a label are passed over. Because a jump replaces the rows, look the label up
    // again before each tap instead of keeping the pointer.
    for (MainUIScrollItem* row : rows)
      if (row->lbText && row->lbText->text().find("[url=" + key + "]") != std::string::npos) return row->lbText.get();
    return nullptr;
  }
  // Gives an empty string when no row shows the key, which then fails the caller's comparison.
  static std::string PagerRow(MainUI* screen, const std::string& key) {
    ui::Label* label = PagerLabel(screen, key);
    return label ? label->text() : std::string();
  }

  // Taps the first line of a label's text `dx` from its start, as a finger would.
  void TapText(ui::Label* label, float dx = 12) {
    // The text is processed first so that the origin and the final font size read below belong to
    // the text as it stands now.
    label->ProcessText();
    const engine::Vec2 origin = label->textOrigin();
    // Half a font size below the origin is the middle of the first line: with a final size of 40
    // the point lies 20 under the top. It goes from label to world to screen coordinates, because
    // pointer events are given in screen coordinates.
    const engine::Vec3 world =
        label->gameObject().TransformPoint({origin.x + dx, origin.y - label->finalFontSize() * 0.5f, 0});
    const engine::Vec2 at = ui::UICamera::Main()->WorldToScreen(world);
    engine_.input().QueuePointer({engine::PointerEvent::Type::Down, at});
    // Down and up fall in separate frames, as with a real finger; the two frames after the release
    // let the panel and the rows follow.
    Frame();
    engine_.input().QueuePointer({engine::PointerEvent::Type::Up, at});
    Frames(2);
  }

  // Borrowed: the engine holds the panel's object, and after engine_.Destroy this pointer must not
  // be followed.
  TextUI* panel_ = nullptr;
};

TEST_F(TextUITest, TapOnAPagerVerseOpensThePanelAndASecondTapClosesIt) {
  MainUI* screen = panel_->MainUI_V.get();
  ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy());
  ASSERT_NE(PagerLabel(screen, "1|1|1"), nullptr);
  TapText(PagerLabel(screen, "1|1|1"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(panel_->value, "1|1|1");
  EXPECT_EQ(Caption(panel_->lbCurVerse), "English Book1 1:1");
  EXPECT_EQ(Caption(panel_->lbTitle), "[99ff00]V[-]erse Menu");
  EXPECT_EQ(Caption(panel_->lbHighLight), "Add Highlight");
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"1|1|1"});
  // The mark is wrapped around the link, so the row still contains [url=1|1|1] and PagerLabel can
  // find it for the second tap.
  EXPECT_EQ(PagerRow(screen, "1|1|1"), "[u][FFFF00][url=1|1|1]Alpha one one.[/url][-][/u]");

  TapText(PagerLabel(screen, "1|1|1"));
  EXPECT_FALSE(Open());
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
  EXPECT_EQ(PagerRow(screen, "1|1|1"), "[url=1|1|1]Alpha one one.[/url]");
}

// Closing the panel alone leaves the verse underlined; a tap on it then takes the underline
// away as the second tap of a pair does, and the next tap opens the panel again.
TEST_F(TextUITest, ATapOnAVerseLeftUnderlinedTakesTheUnderlineAndTheNextOpensThePanel) {
  MainUI* screen = panel_->MainUI_V.get();
  ASSERT_NE(PagerLabel(screen, "1|1|1"), nullptr);
  TapText(PagerLabel(screen, "1|1|1"));
  panel_->OnClick_Close();
  Frames(2);
  ASSERT_FALSE(Open());
  ASSERT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"1|1|1"});
  TapText(PagerLabel(screen, "1|1|1"));
  EXPECT_FALSE(Open());
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
  TapText(PagerLabel(screen, "1|1|1"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"1|1|1"});
}

TEST_F(TextUITest, TapOnAChapterLinkOpensThePanelForThatVerse) {
  // The preference is set before the chapter is built, and the check below makes sure the chapter
  // label is on show before it is tapped.
  PlayerPrefs::SetInt("MenuType", 1);
  MainUI* screen = panel_->MainUI_V.get();
  screen->SetChapterContent();
  Frames(3);
  ASSERT_TRUE(screen->chapterContentLabel->gameObject().activeInHierarchy());
  TapText(screen->chapterContentLabel.get(), 60);  // past the verse number
  EXPECT_TRUE(Open());
  EXPECT_EQ(panel_->value, "1|1|1");
  // Here the underline takes in the superscript number and the colour starts inside the link,
  // whereas a pager row has the colour outside it.
  EXPECT_NE(screen->chapterContentLabel->text().find("[u][sup][00FF00]1[-][/sup][url=1|1|1][FFFF00]"),
            std::string::npos);
}

TEST_F(TextUITest, AKeyOfTwoPartsIsRefusedByEveryActionAndChangesNothing) {
  // A good verse comes first, so that there is a caption and an underline which the bad key could
  // disturb.
  panel_->OpenVerse("1|1|2");
  const std::string verse = Caption(panel_->lbCurVerse);
  // Capturing starts after the good verse is opened, so the count covers Setup and the actions
  // with the bad key only.
  LogCapture log;
  panel_->Setup("12|3");
  TextUI& p = *panel_;
  p.OnClick_CloseBT();
  p.OnClick_Move();
  p.OnClick_Copy();
  p.OnClick_HighLight();
  p.OnClick_BookMark();
  p.OnClick_UnderLine();
  p.OnClick_ShareText();
  Frames(2);
  int refused = 0;
  for (const auto& line : log.lines()) refused += line.text == "strs.Length != 3";
  EXPECT_EQ(refused, 8);  // Setup and seven actions
  // Setup keeps the refused key as the value, which is why each later action meets it and refuses
  // it again, while the caption stays that of 1|1|2.
  EXPECT_EQ(panel_->value, "12|3");
  EXPECT_EQ(Caption(panel_->lbCurVerse), verse);
  EXPECT_TRUE(Open());
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"1|1|2"});
  EXPECT_TRUE(TextUI::GetHighLightList().empty());
  EXPECT_TRUE(TextUI::GetBookMarkList().empty());
  EXPECT_EQ(host::Activity::Current().runningPrograms(), 0u);
}

TEST_F(TextUITest, MoveHidesThePanelAndTheListsAndJumpsBothScreens) {
  // One list is opened on each of the two screens, a search on one and the bookmarks on the other,
  // to show that the move hides both kinds.
  panel_->SearchUI_V.screen->SetActive(true);
  panel_->BookMarkUI_H.screen->SetActive(true);
  panel_->OpenVerse("1|2|1");
  panel_->OnClick_Move();
  EXPECT_FALSE(Open());
  EXPECT_FALSE(panel_->SearchUI_V.screen->activeSelf());
  EXPECT_FALSE(panel_->BookMarkUI_H.screen->activeSelf());
  // 1|2|1 is the third verse stored, so its row is 2, and both readers must arrive there.
  EXPECT_EQ(panel_->MainUI_H->_index, 2);
  EXPECT_EQ(panel_->MainUI_V->_index, 2);
  EXPECT_EQ(panel_->MainUI_V->_c, 2);
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
  EXPECT_EQ(Toast(), "Went to the verse");
}

// A mark the settings file will not take is not announced as added: the message says it was not
// saved, and why (here the file is another program's database, which is never written).
TEST_F(TextUITest, AMarkThatCannotBeSavedIsNotAnnouncedAsAdded) {
  const std::filesystem::path file = dir_ / "other.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // The store is swapped only after the reader has booted, so it is the marking that meets the
  // refusal, not the start.
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::Open(file));
  panel_->OpenVerse("1|1|2");
  // A lambda cannot capture the member panel_ by name, so a local copy of the pointer is captured.
  TextUI* panel = panel_;
  const std::function<void()> clicks[] = {[panel] { panel->OnClick_HighLight(); },
                                          [panel] { panel->OnClick_BookMark(); }};
  for (const auto& click : clicks) {
    click();
    const std::string shown = Toast();
    EXPECT_NE(shown.find("could not be saved"), std::string::npos) << shown;
    EXPECT_NE(shown.find("another program"), std::string::npos) << shown;
    // The refusal must still be the message two frames later, not replaced by one that says the
    // mark was added.
    Frames(2);
    EXPECT_EQ(Toast(), shown);
    // Sets the panel up afresh on the same verse, so the second action starts from an open panel
    // as the first did.
    panel_->OpenVerse("1|1|2");
  }
  // What was marked still shows while the reader runs.
  EXPECT_TRUE(MarkStore::Get().CoversKey(MarkKind::Highlight, "1|1|2"));
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
}

// The highlight caption names what the next press does, after every press.
TEST_F(TextUITest, HighlightToggleNamesTheNextPress) {
  int shownSearches = 0, hiddenSearches = 0;
  // Counters stand in for the real searches, to tell which of the two screens searches again after
  // a mark changes.
  panel_->SearchUI_V.search = [&] { ++shownSearches; };
  panel_->SearchUI_H.search = [&] { ++hiddenSearches; };
  panel_->OpenVerse("1|1|2");
  panel_->SearchUI_V.screen->SetActive(true);
  panel_->OnClick_HighLight();
  EXPECT_EQ(shownSearches, 1);
  EXPECT_EQ(hiddenSearches, 0);  // it searches again when it opens
  panel_->SearchUI_V.screen->SetActive(false);
  EXPECT_EQ(Toast(), "Highlight added");
  EXPECT_EQ(TextUI::GetHighLightList(), std::vector<std::string>{"1|1|2"});
  // OpenVerse had underlined the verse; highlighting takes that underline away, whereas adding a
  // bookmark leaves it.
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
  EXPECT_TRUE(Open());
  EXPECT_EQ(Caption(panel_->lbHighLight), "Remove Highlight");
  Frames(2);
  EXPECT_EQ(PagerRow(panel_->MainUI_V.get(), "1|1|2"), "[b][FF0000][url=1|1|2]Alpha one two.[/url][-][/b]");

  panel_->OnClick_HighLight();
  EXPECT_EQ(Toast(), "Highlight removed");
  EXPECT_TRUE(TextUI::GetHighLightList().empty());
  EXPECT_EQ(Caption(panel_->lbHighLight), "Add Highlight");
  EXPECT_EQ(Caption(panel_->lbBookMark), "Add Bookmark");

  // The mark is added without going through the panel, so the caption can only be right if Setup
  // reads the stored marks again.
  TextUI::AddHightLight("1|1|2");
  panel_->Setup("1|1|2");
  EXPECT_EQ(Caption(panel_->lbHighLight), "Remove Highlight");
}

TEST_F(TextUITest, BookmarkToggleClosesThePanelAndOpensTheBookmarkLists) {
  int searches = 0;
  panel_->BookMarkUI_V.search = [&] { ++searches; };
  panel_->BookMarkUI_H.search = [&] { ++searches; };
  panel_->OpenVerse("1|1|1");
  // Drops whatever searches opening the verse may have caused, so the 2 expected below comes from
  // the press alone, one for each list.
  searches = 0;
  panel_->OnClick_BookMark();
  EXPECT_EQ(Toast(), "Bookmark added");
  EXPECT_FALSE(Open());
  EXPECT_TRUE(panel_->BookMarkUI_V.screen->activeSelf());
  EXPECT_TRUE(panel_->BookMarkUI_H.screen->activeSelf());
  EXPECT_EQ(searches, 2);
  EXPECT_EQ(TextUI::GetBookMarkList(), std::vector<std::string>{"1|1|1"});
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"1|1|1"});  // adding leaves it
  EXPECT_EQ(Caption(panel_->lbBookMark), "Remove Bookmark");                 // what the next press does

  // The panel is hidden by now but still holds its verse, so the same action takes the bookmark
  // back. Unlike adding, removing clears the underline too.
  panel_->OnClick_BookMark();
  EXPECT_EQ(Toast(), "Bookmark removed");
  EXPECT_EQ(Caption(panel_->lbBookMark), "Add Bookmark");
  EXPECT_TRUE(TextUI::GetBookMarkList().empty());
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
}

TEST_F(TextUITest, CopyPostsTheRealTextAndLeavesThePanelOpen) {
  panel_->OpenVerse("2|1|1");
  Frames(2);  // the sheet is laid out
  panel_->SearchUI_H.screen->SetActive(true);
  // A known text goes in first, so the checks can tell the moment before the copy arrives from the
  // moment after.
  host::Activity::Current()
      .getSystemService(host::Activity::CLIPBOARD_SERVICE)
      ->setPrimaryClip(host::ClipData::newPlainText("t", "before"));
  panel_->OnClick_Copy();
  EXPECT_EQ(Toast(), "Copied");
  EXPECT_EQ(Clipboard(), "before");  // posted, not awaited
  Frame();
  // The message stands above the sheet, so the buttons stay free to tap.
  const ui::Widget* toast = ui::Toast::Showing(engine_)->gameObject().GetComponent<ui::Widget>();
  const ui::Widget* sheet = engine_.Find("Card")->GetComponent<ui::Widget>();
  // Both start beyond any real position, so the first corner replaces them. Comparing the toast's
  // lowest corner with the sheet's highest rules out overlap in height.
  float toastBottom = 1e9f, sheetTop = -1e9f;
  for (const engine::Vec3& c : toast->worldCorners()) toastBottom = std::min(toastBottom, c.y);
  for (const engine::Vec3& c : sheet->worldCorners()) sheetTop = std::max(sheetTop, c.y);
  EXPECT_GT(toastBottom, sheetTop);
  EXPECT_EQ(Clipboard(), RealText(3));
  // Searching backwards from position 0 can match only at the start, so this is a prefix check:
  // the copied text opens with the book name and the reference.
  EXPECT_EQ(RealText(3).rfind("English Book2 1:1 He said", 0), 0u);
  EXPECT_TRUE(Open());
  EXPECT_FALSE(panel_->SearchUI_H.screen->activeSelf());
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"2|1|1"});
}

// The recording program writes each argument it got, NUL-terminated.
std::vector<std::string> ReadArguments(const std::filesystem::path& file) {
  // Splitting at NUL keeps the verse's own line break inside one argument. A file that is not
  // there gives an empty list.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

TEST_F(TextUITest, ShareHandsSubjectAndTextOverAsSeparateArgumentsAndRunsNothingInThem) {
  const auto recorder = dir_ / "record.sh";
  const auto record = dir_ / "args";
  // The script writes to a temporary name and renames it at the end, so the record appears under
  // its final name only when complete.
  std::ofstream(recorder) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record.string()
                          << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  ScopedEnv share("LECTIO_SHARE_COMMAND", recorder.string());
  panel_->OpenVerse("2|1|1");
  panel_->OnClick_ShareText();
  EXPECT_TRUE(Open());
  EXPECT_EQ(host::Activity::Current().runningPrograms(), 1u);
  // Waits at most 500 times 10 ms, about five seconds, for the program to end, and runs the UI
  // thread's tasks itself because no frames are stepped here.
  for (int i = 0; i < 500 && host::Activity::Current().runningPrograms() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host::Activity::Current().RunUiThreadTasks();
  }
  EXPECT_EQ(host::Activity::Current().runningPrograms(), 0u);  // reaped
  EXPECT_EQ(ReadArguments(record), (std::vector<std::string>{"--subject", "BIBLE", "--body", RealText(3)}));
  // Checks the sample itself: without the quotes, the command substitution and the line break in
  // the text, the test would prove nothing.
  EXPECT_NE(RealText(3).find("\"go\"; 'stay' $(touch"), std::string::npos);
  EXPECT_NE(RealText(3).find('\n'), std::string::npos);
  // These files would exist if a shell had carried out the $(touch ...) or the backquoted command
  // in the verse.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran2"));
}

TEST_F(TextUITest, ShareWithNoProgramPutsTheTextOnTheClipboardAndSaysSo) {
  ScopedEnv share("LECTIO_SHARE_COMMAND", (dir_ / "missing").string());
  panel_->OpenVerse("1|1|2");
  panel_->OnClick_ShareText();
  EXPECT_EQ(host::Activity::Current().runningPrograms(), 0u);
  // Read without a frame in between, unlike after OnClick_Copy: here the text must be on the
  // clipboard as soon as the call returns.
  EXPECT_EQ(Clipboard(), RealText(1));
  EXPECT_NE(Toast().find("clipboard"), std::string::npos);
}

// A mark kept from another text, or a hand-edited preference: the readers stay inside the verse
// list, each action logs one line, copy and share hand nothing over.
TEST_F(TextUITest, AKeyThatNamesNoVerseHereMovesNothingAndExportsNothing) {
  // Row 1 is neither the first nor the last, so a reader thrown back to the start or clamped to
  // the end would be noticed. The other reader stays at 0.
  panel_->MainUI_V->JumpToIndex(1);
  host::Activity::Current()
      .getSystemService(host::Activity::CLIPBOARD_SERVICE)
      ->setPrimaryClip(host::ClipData::newPlainText("t", "before"));
  // The first key is well formed but matches no stored verse; the second has three parts, one of
  // them not a number.
  for (const char* key : {"9|9|9", "1|x|1"}) {
    panel_->OpenVerse(key);
    EXPECT_TRUE(Open()) << key;
    // Capturing starts after OpenVerse, so the three lines counted are one each from copy, share
    // and move.
    LogCapture log;
    panel_->OnClick_Copy();
    panel_->OnClick_ShareText();
    panel_->OnClick_Move();
    Frames(2);
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.text.find(std::string("No verse ") + key) != std::string::npos;
    EXPECT_EQ(lines, 3) << key;
    EXPECT_EQ(Clipboard(), "before") << key;
    EXPECT_EQ(host::Activity::Current().runningPrograms(), 0u) << key;
    EXPECT_NE(Toast(), "Went to the verse") << key;
    EXPECT_EQ(panel_->MainUI_V->_index, 1) << key;
    EXPECT_EQ(panel_->MainUI_H->_index, 0) << key;
    // The move closes the panel even though neither reader jumped.
    EXPECT_FALSE(Open()) << key;
  }
  EXPECT_TRUE(TextUI::GetUnderLineList().empty());
}

TEST_F(TextUITest, TheSheetFitsEveryWindowAboveTheBanner) {
  for (auto [w, h] : {std::pair{720, 1280}, {1280, 720}, {506, 900}, {1920, 1080}}) {
    window_->Resize(w, h);
    // The new size needs frames to reach the layout before the sheet is opened and measured.
    Frames(3);
    panel_->OpenVerse("1|1|1");
    Frames(2);
    EXPECT_EQ(ui::CheckLayoutBounds(panel_->gameObject()), std::vector<std::string>{}) << w << "x" << h;
    auto lowest = [](const ui::Widget* widget) {
      float y = 1e9f;
      for (const engine::Vec3& c : widget->worldCorners()) y = std::min(y, c.y);
      return y;
    };
    auto highest = [](const ui::Widget* widget) {
      float y = -1e9f;
      for (const engine::Vec3& c : widget->worldCorners()) y = std::max(y, c.y);
      return y;
    };
    const engine::GameObject* strip = engine_.Find("Strip");
    const engine::GameObject* card = engine_.Find("Card");
    ASSERT_TRUE(strip && card);
    // Together with the next check this leaves a gap from 0 to just under 1: with the strip's top
    // at 100, the card's bottom may lie at 100.5 but not at 99 or 101.
    EXPECT_GE(lowest(card->GetComponent<ui::Widget>()), highest(strip->GetComponent<ui::Widget>())) << w << "x" << h;
    // ...and meets it: no sliver of the reader's buttons shows between the two.
    EXPECT_LT(lowest(card->GetComponent<ui::Widget>()) - highest(strip->GetComponent<ui::Widget>()), 1.f)
        << w << "x" << h;
    // Closed again so that each window size opens the sheet anew.
    panel_->OnClick_CloseBT();
  }
}

TEST_F(TextUITest, InstanceIsFoundWhileHiddenAndMissingOneIsLogged) {
  EXPECT_FALSE(Open());
  EXPECT_EQ(TextUI::Instance(), panel_);
  engine_.Destroy(&panel_->gameObject());
  // Lets the destruction take effect before the lookup.
  Frame();
  LogCapture log;
  EXPECT_EQ(TextUI::Instance(), nullptr);
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back().text, "ERROR: Can't find the TextUI");
}

}  // namespace
}  // namespace lectio
