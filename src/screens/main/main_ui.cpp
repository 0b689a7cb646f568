#include "screens/main/main_ui.hpp"

#include <algorithm>
#include <charconv>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/chapter_view.hpp"
#include "screens/main/missing_chapter.hpp"
#include "screens/main/reader_captions.hpp"
#include "screens/main/reader_history.hpp"
#include "screens/main/reader_navigation.hpp"
#include "screens/main/reader_position.hpp"
#include "screens/main/verse_pager.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "screens/setting/setting_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/reader_model.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

namespace {

using kit::Open;
using kit::Show;
using reader_store::Next;
using reader_store::Prev;

}  // namespace

const DBBibleManager* MainUI::Store() { return DBBibleManager::Instance(); }

ReaderModel& MainUI::Model() const {
  if (!model) {
    auto* own = gameObject().AddComponent<ReaderModel>();
    own->Load();
    const_cast<MainUI*>(this)->model = engine::Ref<ReaderModel>(own);
  }
  return *model;
}

bool MainUI::ChapterReading() const { return Model().chapterReading(); }

// The view follows the reading mode and the reading look when they change, whichever set
// changed them; the font size is taken when a hidden set shows again (OnEnable).
void MainUI::Start() {
  modelListener_ = Model().Listen([this](ReaderModel::Setting setting) {
    if (setting == ReaderModel::Setting::ReadingMode) ApplyReadingMode();
    if (setting == ReaderModel::Setting::ReadingLook) ApplyReadingLook();
  });
  ApplyReadingMode();
}

void MainUI::OnDestroy() {
  if (model && modelListener_) model->Forget(modelListener_);
  modelListener_ = 0;
}

// Start-up: the stored font size and position, the verse list filled and at the stored verse.
void MainUI::Start_Bible() {
  const DBBibleManager* store = Store();
  if (!store || !scrollView || !pager) return;
  const auto& info = store->info;
  // The scene base scaled the UI camera to the screen.
  const ui::UICamera* camera = ui::UICamera::Main();
  const float scale = camera ? camera->gameObject().localScale().x : 1.0f;
  BannerHeight = static_cast<float>(static_cast<int>(kit::theme.bannerHeight * scale));
  OrvDebug::DebugLog("시작  ");
  fontSize = Model().fontSize();
  if (chapterContentLabel) chapterContentLabel->SetFontSize(fontSize);
  KeepReadableMeasure();
  const int total = info.GetCount_ByBible();
  OrvDebug::DebugLog("총갯수 : " + std::to_string(total));
  // The banner strip is kept free by the layout: the screen is anchored above it, and the
  // pager, the chapter panel and the card follow the room that is left.
  if (ui::Panel* listPanel = ScrollView ? ScrollView->panel() : nullptr) {
    OrvDebug::DebugLog(std::to_string(listPanel->clipOffset().y));
    OrvDebug::DebugLog(std::to_string(listPanel->clipOffset().y));
  }
  const reader_store::Opening opening = reader_store::OpeningIn(info, Model().place());
  pager->Fill(total, opening.row);
  SetPosition(opening.at.book, opening.at.chapter, opening.at.verse);
  _index = opening.row;
  pager->Listen(ItemCustomListener([this](const ItemValue& t, const ItemValue& v) { CallBack_Event(t, v); }, this));
  SetDragNotification();
  started_ = true;
  UpdateButton(ShownRow(opening.row));
  SetChapterContent();
}

void MainUI::ApplyReadingMode() {
  Show(VerseMode, !ChapterReading());
  Show(ChapterMode, ChapterReading());
}

// The verse comes from the captions, never from where the pager's rows are: a hidden pager has
// no centred row, and one still springing (on the real clock) may be nearer another row.
void MainUI::ReadingModeChanged() {
  if (!started_ || !Store()) return;
  const int row = CaptionedRow();
  ApplyReadingMode();
  // The pager may have been jumped while hidden (steps in the chapter view): rebuilt at the
  // verse now that it shows, it stands on that row.
  if (!ChapterReading() && pager) Jump(row);
  else UpdateButton(row);
  SetChapterContent();
}

// Jumps: the pager rebuilt at the row, then the captions follow the verse it shows
void MainUI::Jump(int index) {
  _index = index;
  pager->JumpTo(index);
  SetDragNotification();
  UpdateButton(ShownRow(index));
}

// The pager stands on the verse it shows. Hidden (the chapter view) it has no size and may stop
// rows short of a chapter's last verses, so there the reader is at the row the jump asked for.
int MainUI::ShownRow(int asked) const { return ChapterReading() ? asked : scrollView->GetCurPageNumber(); }

void MainUI::JumpToIndex(int index) {
  if (!scrollView || !pager || !Store()) return;
  const int N = Store()->info.GetCount_ByBible();
  if (started_ && N > 0)
    reader_history::Record(
        CaptionKey(),
        DBBible::VerseKey(Store()->info.dataList().bibleList[static_cast<size_t>(std::clamp(index, 0, N - 1))]));
  ShowIndex(index);
}

void MainUI::ShowIndex(int index) {
  if (!scrollView || !pager || !Store()) return;
  Jump(index);
  SetChapterContent();
}

void MainUI::GoToPlace(const std::string& key) {
  const std::vector<std::string_view> parts = DBBible::SplitVerseKey(key);
  if (parts.size() != 3 || !Store()) return;
  int n[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), n[i]);
  ShowIndex(Store()->info.GetNearestIndex(n[0], n[1], n[2]));
}

bool MainUI::GoBack() {
  const std::string to = reader_history::Back(CaptionKey());
  if (!to.empty()) GoToPlace(to);
  return !to.empty();
}

bool MainUI::GoForward() {
  const std::string to = reader_history::Forward(CaptionKey());
  if (!to.empty()) GoToPlace(to);
  return !to.empty();
}

void MainUI::JumpToIndex2(int index) {
  if (!scrollView || !pager || !Store()) return;
  Jump(index);
  SetChapterContent2();
}

// Captions, the stored position and the step buttons' brightness for a row of the verse list
void MainUI::UpdateButton(int index) {
  const DBBibleManager* store = Store();
  const int N = store ? store->info.GetCount_ByBible() : 0;
  if (N == 0) return;
  // A row outside the list (a stored position this text does not have) shows its last row.
  index = std::clamp(index, 0, N - 1);
  const auto& verse = store->info.dataList().bibleList[static_cast<size_t>(index)];
  if (captions) captions->ShowPosition(store->info, index, ChapterReading());
  SetPosition(verse.book, verse.chapter, verse.verse);
  UpdateButton_Verse(index);
  UpdateButton_Chapter(verse.chapter);
  UpdateButton_Book(verse.book);
  if (chapterView) chapterView->SetEnds(isNextJumpChapter(), isPrevJumpChapter());
}

void MainUI::UpdateButton_Verse(int index) {
  if (!captions) return;
  captions->ShowVerseSteps(scrollView && scrollView->HasNextPage(index), scrollView && scrollView->HasPrevPage(index));
}
void MainUI::UpdateButton_Chapter(int c) {
  if (captions) captions->ShowChapterSteps(HasNextChapter(Next(c)), c > 1);
}
void MainUI::UpdateButton_Book(int b) {
  if (captions) captions->ShowBookSteps(HasNextBook(Next(b)), b > 1);
}

bool MainUI::HasNextChapter(int i) const {
  return Store() && i >= 0 && i < Store()->info.GetChapterCountByBook(_b) + 1;
}
bool MainUI::HasNextBook(int i) const { return Store() && i >= 0 && i < Store()->info.GetCount_ByBookName() + 1; }
bool MainUI::isNextJumpChapter() const { return HasNextChapter(Next(_c)) || HasNextBook(Next(_b)); }
bool MainUI::isPrevJumpChapter() const { return _c > 1 || _b > 1; }
int MainUI::CaptionedRow() const { return Store() ? Store()->info.GetIndex_ForJumpToIndex(_b, _c, _v) : 0; }

// Chapter view: refilled from the store in the chapter reading mode only. Two texts are laid out
// verse by verse from the store; the single text is the chapter's one markup text, or the word
// that the text lacks the chapter.
std::string MainUI::ChapterMarkup() const {
  if (Store()->hasSecond()) return std::string();
  if (std::string note = MissingChapterNote(*Store(), _b, _c, true); !note.empty()) return note;
  return Store()->info.GetChpaterContent(_b, _c);
}
void MainUI::SetChapterContent() {
  if (ChapterReading() && Store()) SetChapterContent(ChapterMarkup());
}
void MainUI::SetChapterContent2() {
  if (ChapterReading() && Store()) SetChapterContent2(ChapterMarkup());
}

void MainUI::SetChapterContent(const std::string& value) {
  if (!chapterView || !chapterView->text) return;
  SetChapterContent2(value);
  chapterView->ResetPosition();
  // A jump to a later verse shows it; a new chapter opens at its top.
  if (_v > 1) ShowCaptionedVerse(false);
}

void MainUI::SetChapterContent2(const std::string& value) {
  if (!chapterView || !chapterView->text) return;
  ApplyReadingMode();
  chapterView->FillFrom(Store(), _b, _c, value, CaptionKey());
  KeepReadableMeasure();
}

void MainUI::ResetChapterContent() {
  ApplyReadingMode();
  if (chapterView) chapterView->Refit();
}

void MainUI::ChapterViewResized() {
  if (!chapterView) return;
  chapterView->ArrangeTwo();  // the rows follow the text's new width
  chapterView->ResetPosition();
  if (started_ && _v > 1) ShowCaptionedVerse(false);
}

void MainUI::KeepReadableMeasure() {
  auto* area = Contents_ScrollView_Parent_ChapterMode
                   ? Contents_ScrollView_Parent_ChapterMode->GetComponent<ui::LayoutNode>()
                   : nullptr;
  if (!area) return;
  // A line of the reading fonts averages about half an em a character.
  constexpr float kCharacters = 75, kAverageAdvance = 0.5f, kPadding = 24;
  const float column = kCharacters * kAverageAdvance * static_cast<float>(fontSize);
  const bool two = chapterView && chapterView->showsTwo();
  const float width = (two ? 2 * column + 1.5f * static_cast<float>(fontSize) : column) + kPadding;
  if (area->maxSize.x != width) area->Max(width, -1);
}

std::string MainUI::CaptionKey() const {
  return std::to_string(_b) + "|" + std::to_string(_c) + "|" + std::to_string(_v);
}

void MainUI::ShowCaptionedVerse(bool onlyIfHidden) {
  if (chapterView) chapterView->ShowVerse(CaptionKey(), fontSize, onlyIfHidden);
}

// Position captions. Each setter saves the store; SetPosition writes all three and saves once,
// so a stored position is always one whole verse, never a book from one and a chapter from
// another.
void MainUI::SetBook(int value) {
  ShowBook(value);
  reader_store::Save();
}
void MainUI::SetChapter(int value) {
  ShowChapter(value);
  reader_store::Save();
}
void MainUI::SetVerse(int value) {
  ShowVerse(value);
  reader_store::Save();
}
void MainUI::SetPosition(int b, int c, int v) {
  ShowBook(b);
  ShowChapter(c);
  ShowVerse(v);
  reader_store::Save();
  // The window's title names the place, in the text's own book names.
  if (const DBBibleManager* store = Store())
    engine().device().title =
        store->info.GetBookName(Prev(b)) + " " + std::to_string(c) + ":" + std::to_string(v) + " — Lectio";
}

void MainUI::ShowBook(int value) {
  if (const DBBibleManager* store = Store(); store && captions)
    captions->ShowBook(store->info.GetBookName(Prev(value)));
  _b = value;
  Model().SetBook(value);
}
void MainUI::ShowChapter(int value) {
  if (captions) captions->ShowChapter(value);
  _c = value;
  Model().SetChapter(value);
}
void MainUI::ShowVerse(int value) {
  if (captions) captions->ShowVerse(value);
  _v = value;
  Model().SetVerse(value);
}

// Verse, chapter and book steps
void MainUI::Click_NextPage() {
  if (navigation) navigation->StepVerse(+1);
}
void MainUI::Click_PrevPage() {
  if (navigation) navigation->StepVerse(-1);
}
void MainUI::Click_NextJumpChapter() {
  if (navigation) navigation->NextChapter();
}
void MainUI::Click_PrevJumpChapter() {
  if (navigation) navigation->PrevChapter();
}
void MainUI::Click_NextBook() {
  if (navigation) navigation->NextBook();
}
void MainUI::Click_PrevBook() {
  if (navigation) navigation->PrevBook();
}

// Chapter scroll steps: one font size per tap; a tap soon after an end was reached is ignored
void MainUI::OnClick_MoveChapterModeScroll_Next() { ChapterScrollStep(true); }
void MainUI::OnClick_MoveChapterModeScroll_Pre() { ChapterScrollStep(false); }

void MainUI::ChapterScrollStep(bool next) {
  if (!chapterView || !chapterView->TapPasses(next, isBound)) return;
  fontSize = Model().fontSize();
  chapterView->ScrollStep(next, fontSize, isBound);
}

// Font size: the verse rows hear it through the list's custom event, the chapter text directly
void MainUI::Click_FontSizeUp() {
  SetFontSize(std::min(fontSize, kMaxFontSize - 5) + 5, MainUIScrollItem::EventType::FontSizeUp);
}
void MainUI::Click_FontSizeDown() {
  SetFontSize(std::max(fontSize, kMinFontSize + 5) - 5, MainUIScrollItem::EventType::FountSizeDown);
}

void MainUI::SetFontSize(int size, MainUIScrollItem::EventType event) {
  fontSize = size;
  KeepReadableMeasure();
  if (pager) pager->SendFontSize(static_cast<int>(event), fontSize);
  if (chapterView) chapterView->SetFont(fontSize);
  // The new size laid the text out again from its top: the captioned verse stays in view.
  if (started_ && _v > 1) ShowCaptionedVerse(false);
  Model().SetFontSize(fontSize);
}

void MainUI::ApplyReadingLook() {
  if (chapterView) chapterView->Restyle(DBBibleManager::Instance());
  if (pager) pager->SendFontSize(static_cast<int>(MainUIScrollItem::EventType::FontSizeUp), fontSize);
  // Laid out again from its top: the captioned verse stays in view.
  if (started_ && _v > 1) ShowCaptionedVerse(false);
}

// A screen set shown again (after a turn) takes the size the other set stored meanwhile.
void MainUI::OnEnable() {
  if (!started_) return;
  const int stored = Model().fontSize();
  if (stored == fontSize && chapterContentLabel && chapterContentLabel->fontSize() == stored) return;
  fontSize = stored;
  KeepReadableMeasure();
  if (pager) pager->SendFontSize(static_cast<int>(MainUIScrollItem::EventType::FontSizeUp), fontSize);
  if (chapterContentLabel) {
    chapterContentLabel->SetFontSize(fontSize);
    chapterContentLabel->ResizeCollider();
  }
}

// A tap on a verse row opens the verse action panel on that verse
void MainUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  if (ItemInt(event_type) != static_cast<int>(MainUIScrollItem::EventType::OpenTextUI)) return;
  if (!textUI) {
    OrvDebug::DebugLog("textUI == null");
    return;
  }
  const std::string* key = ItemText(value);
  textUI->OpenVerse(key ? *key : std::string());
  OrvDebug::DebugLog("MainUIScrollItem.EventType.OpenTextUI");
}

// Drags: the captions and the stored position follow the verse the user drags to
void MainUI::SetDragNotification() {
  if (!ScrollView) return;
  ScrollView->onDragStarted = [this] { onDragStarted(); };
  ScrollView->onDragFinished = [this] { onDragFinished(); };
  ScrollView->onStoppedMoving = [this] { onStoppedMoving(); };
  ScrollView->onMomentumMove = [this] { onMomentumMove(); };
}

void MainUI::onDragStarted() {
  if (pager) pager->ForgetTarget();  // the finger decides where the pager goes now
  UpdateButton(scrollView->GetCurPageNumber());
}
void MainUI::onDragFinished() { UpdateButton(scrollView->GetCurPageNumber()); }
void MainUI::onStoppedMoving() { UpdateButton(scrollView->GetCurPageNumber()); }

// Opening the other screens of the set
void MainUI::OnClick_OpenSelectBookUI() { Show(selectBookUI, true); }
void MainUI::OnClick_OpenSelectChapterUI() {
  if (selectChapterUI) selectChapterUI->Open(_b);
}
void MainUI::OnClick_OpenSelectVerseUI() {
  if (selectVerseUI) selectVerseUI->Open(_b, _c);
}
void MainUI::OnClick_OpenMenuUI() { Show(menuUI, true); }
void MainUI::OnClick_OpenSearchUI() { Open<SearchUI>(searchUI); }
void MainUI::OnClick_OpenSetting() { Open<SettingUI>(settingUI); }

}  // namespace lectio
