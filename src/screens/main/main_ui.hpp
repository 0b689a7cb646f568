#pragma once
// The main reader screen: it keeps the reading position and the font size and drives its parts,
// each a component of its own on the same object: the verse pager (VersePager), the chapter view
// with its scroll bar (ChapterView), the captions and step buttons (ReaderCaptions), the verse,
// chapter and book steps (ReaderNavigation) and the desktop keys (DesktopKeys); what it keeps in
// the preference store is in reader_position.hpp. The fields and operations here are the
// screen's interface to the other screens and the scene; the fields of the parts' objects are
// the same objects the parts hold.
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/main/reader_position.hpp"
#include "store/reader_screen.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Label;
class Sprite;
class Button;
class ScrollView;
class Widget;
}  // namespace ui

class UIInfiniteScrollView;
class DBBibleManager;
class SelectBookUI;
class SelectChapterUI;
class SelectVerseUI;
class MenuUI;
class TextUI;
class ChapterView;
class ReaderCaptions;
class VersePager;
class ReaderNavigation;
class ReaderModel;

class MainUI : public engine::Component, public IReaderScreen {
 public:
  int _b = 1, _c = 1, _v = 1;
  int _index = 0;
  static constexpr int kMinFontSize = reader_store::kMinFontSize, kMaxFontSize = reader_store::kMaxFontSize;
  static constexpr int kDefaultFontSize = reader_store::kDefaultFontSize;
  int fontSize = kDefaultFontSize;
  float BannerHeight = 60;
  bool isVerticalMode = true;
  bool isBound = false;

  // Scene references.
  engine::Ref<UIInfiniteScrollView> scrollView;
  engine::Ref<ui::ScrollView> ScrollView;
  engine::Ref<engine::GameObject> Contents_ScrollView_Parent, Contents_ScrollView_Parent_ChapterMode;
  engine::Ref<engine::GameObject> VerseMode, ChapterMode;
  engine::Ref<ui::Label> lbBook, lbChapter, lbVerse, lbCurPagePerAllPages;
  engine::Ref<ui::Sprite> SprNextPage, SprPrePage, SprNextJumpChapter, SprPreJumpChapter, SprNextBook, SprPreBook;
  engine::Ref<ui::Button> btNextBook;
  engine::Ref<ui::Label> chapterContentLabel;
  engine::Ref<ui::ScrollView> chpaterContentScrollView;
  engine::Ref<ui::Widget> ChapterMode_ContentBG, ChapterMode_ScrollBar_ICON, ChapterMode_ScrollBar_BG;
  engine::Ref<engine::GameObject> ChapterMode_btNextChpater, ChapterMode_btPreChpater;
  // The parts, over the same objects as the fields above.
  engine::Ref<VersePager> pager;
  engine::Ref<ChapterView> chapterView;
  engine::Ref<ReaderCaptions> captions;
  engine::Ref<ReaderNavigation> navigation;
  std::vector<engine::Ref<engine::GameObject>> banerResize;
  engine::Ref<SelectBookUI> selectBookUI;
  engine::Ref<SelectChapterUI> selectChapterUI;
  engine::Ref<SelectVerseUI> selectVerseUI;
  engine::Ref<MenuUI> menuUI;
  engine::Ref<engine::GameObject> searchUI, settingUI;
  engine::Ref<TextUI> textUI;
  // This set's bookmark list, for the desktop's Ctrl+B, and its history list (Ctrl+H).
  engine::Ref<engine::GameObject> bookMarkUI, historyUI;
  // The shell's reader model, shared by both screen sets: the place, reading mode and font size
  // come from it and go to it.
  engine::Ref<ReaderModel> model;

  // IReaderScreen
  void Start_Bible() override;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  // The model given, or one of this screen's own read from the store (a screen built alone).
  ReaderModel& Model() const;
  // The chapter view got a new size: back to its top, the current verse in view.
  void ChapterViewResized();
  // Shows the view of the stored reading mode: the verse pager or the chapter view.
  void ApplyReadingMode();
  // The reading mode was switched (a key, the menu): both views show the captioned verse; the
  // switch never moves the reader.
  void ReadingModeChanged();

  // A jump (pickers, search, the verse panel, chapter and book steps): recorded in the history.
  void JumpToIndex(int index);
  // The same without a record: the other screen set following a turn of the window.
  void ShowIndex(int index);
  // Back and forward in the history of places; false at its end.
  bool GoBack();
  bool GoForward();
  // Goes to verse key "b|c|v" without a record (a place chosen from the history).
  void GoToPlace(const std::string& key);
  void JumpToIndex2(int index);
  void UpdateButton(int index);
  void SetChapterContent();
  // The verse-list row of the captioned position (_b, _c, _v).
  int CaptionedRow() const;
  void SetChapterContent(const std::string& value);
  void SetChapterContent2();
  void SetChapterContent2(const std::string& value);
  void ResetChapterContent();

  void Click_NextPage();
  void Click_PrevPage();
  void Click_NextJumpChapter();
  void Click_PrevJumpChapter();
  void Click_NextBook();
  void Click_PrevBook();
  void Click_FontSizeUp();
  void Click_FontSizeDown();
  void OnClick_MoveChapterModeScroll_Next();
  void OnClick_MoveChapterModeScroll_Pre();
  void OnClick_OpenSelectBookUI();
  void OnClick_OpenSelectChapterUI();
  void OnClick_OpenSelectVerseUI();
  void OnClick_OpenMenuUI();
  void OnClick_OpenSearchUI();
  void OnClick_OpenSetting();

  void SetBook(int value);
  void SetChapter(int value);
  void SetVerse(int value);
  // All three captions and stored numbers, forced to disk together.
  void SetPosition(int b, int c, int v);
  void UpdateButton_Verse(int index);
  void UpdateButton_Chapter(int index);
  void UpdateButton_Book(int index);
  bool HasNextChapter(int index) const;
  bool HasPreChapter(int index) const { return index > 0; }
  bool HasNextBook(int index) const;
  bool HasPreBook(int index) const { return index > 0; }
  bool isNextJumpChapter() const;
  bool isPrevJumpChapter() const;

  void SetDragNotification();
  void onDragStarted();
  void onDragFinished();
  void onStoppedMoving();
  void onMomentumMove() {}
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value);

  // Whether Start_Bible has run.
  bool started() const { return started_; }
  // The captioned verse as the chapter text's links name it: "b|c|v".
  std::string CaptionKey() const;
  std::string ChapterMarkup() const;
  // The chapter text is at most a readable line wide (about 75 characters of the font), centred
  // in its area; with two texts each column keeps that measure.
  void KeepReadableMeasure();
  // Scrolls the chapter text to the captioned verse, or only when it is out of view.
  void ShowCaptionedVerse(bool onlyIfHidden);

 private:
  // Caption and stored number without forcing the store.
  void ShowBook(int value);
  void ShowChapter(int value);
  void ShowVerse(int value);
  void Jump(int index);
  // The row the captions follow after a jump to `asked`.
  int ShownRow(int asked) const;
  void ChapterScrollStep(bool next);
  void SetFontSize(int size, MainUIScrollItem::EventType event);
  static const DBBibleManager* Store();
  bool ChapterReading() const;

  bool started_ = false;
  int modelListener_ = 0;
};

}  // namespace lectio
