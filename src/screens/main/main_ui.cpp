#include "screens/main/main_ui.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "diagnostics/orv_debug.hpp"
#include "dialogs/ui_utils.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/sprite.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/setting/setting_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "platform/ui/ui_camera.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"
#include "store/reader_settings.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

constexpr float kDim = 0.2f;

// Neighbouring numbers that stop at the int limits: stored numbers may be anything.
int Next(int x) { return x == INT_MAX ? x : x + 1; }
int Prev(int x) { return x == INT_MIN ? x : x - 1; }

int StoredFontSize() {
  return PlayerPrefs::GetIntInRange("FontSize", MainUI::kDefaultFontSize, MainUI::kMinFontSize, MainUI::kMaxFontSize);
}

// x / y * 100 in single precision with exactly two decimals.
std::string Percent(int x, int y) {
  const float p = static_cast<float>(x) / static_cast<float>(y) * 100.0f;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(p));
  return buf;
}

void SetAlpha(const engine::Ref<ui::Sprite>& s, bool available) {
  if (s) s->SetAlpha(available ? 1.0f : kDim);
}

void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}

template <typename Screen>
void Show(const engine::Ref<Screen>& screen, bool on) {
  if (screen) screen->gameObject().SetActive(on);
}

}  // namespace

const DBBibleManager* MainUI::Store() { return DBBibleManager::Instance(); }

void MainUI::Start_Bible() {
  const DBBibleManager* store = Store();
  if (!store || !scrollView) return;
  const auto& info = store->info;

  // A. start-up
  // The scene base scaled the UI camera to the screen.
  const ui::UICamera* camera = ui::UICamera::Main();
  const float scale = camera ? camera->gameObject().localScale().x : 1.0f;
  BannerHeight = static_cast<float>(static_cast<int>(90 * scale));
  OrvDebug::DebugLog("시작  ");
  fontSize = StoredFontSize();
  if (chapterContentLabel) chapterContentLabel->SetFontSize(fontSize);
  const int total = info.GetCount_ByBible();
  OrvDebug::DebugLog("총갯수 : " + std::to_string(total));

  // The banner strip is kept free by the layout: the screen is anchored above it, and the
  // pager, the chapter panel and the card follow the room that is left.
  ui::Panel* listPanel = ScrollView ? ScrollView->panel() : nullptr;
  if (listPanel) {
    OrvDebug::DebugLog(std::to_string(listPanel->clipOffset().y));
    OrvDebug::DebugLog(std::to_string(listPanel->clipOffset().y));
  }

  scrollView->SetItemCount(total);
  const int b = PlayerPrefs::GetInt("BookIndex", 1);
  const int c = PlayerPrefs::GetInt("ChapterIndex", 1);
  const int v = PlayerPrefs::GetInt("VerseIndex", 1);
  // A position this text does not have (another text, or a torn older store) opens at the
  // nearest verse it has rather than past the end.
  const int row = info.GetNearestIndex(b, c, v);
  if (total > 0) {
    const auto& at = info.dataList().bibleList[static_cast<size_t>(row)];
    if (at.book != b || at.chapter != c || at.verse != v) {
      engine::Log::Warning("Stored reading position " + std::to_string(b) + ":" + std::to_string(c) + ":" +
                           std::to_string(v) + " is not in this text; opening at " + DBBible::VerseKey(at));
    }
    SetPosition(at.book, at.chapter, at.verse);
  } else {
    SetPosition(b, c, v);
  }
  _index = row;
  scrollView->JumpToIndex(row);

  listener_ = ItemCustomListener([this](const ItemValue& t, const ItemValue& val) { CallBack_Event(t, val); }, this);
  scrollView->AddCustomEvent(listener_);
  SetDragNotification();
  started_ = true;
  UpdateButton(scrollView->GetCurPageNumber());
  SetChapterContent();
}

void MainUI::Update() {
  ApplyReadingMode();
  HandleDesktopKeys();
  // New text, a new font or a new view size change the thumb without a scroll.
  UpdateChapterScrollBar();
}

// Desktop habits on top of the buttons: arrows step a verse, PageUp/PageDown a chapter,
// Ctrl+plus/minus the font size, M switches between the verse pager and the chapter view, Ctrl+F
// opens the search with its keyword field focused, Ctrl+L the same field for a reference, Ctrl+B
// the bookmark list. An open screen
// over the reader has the keys to itself.
void MainUI::HandleDesktopKeys() {
  // An open card or dialog takes the keys.
  if (!started_ || !ui::Modal::TakesInput(gameObject())) return;
  const auto& input = engine().input();
  for (const auto& key : input.keys()) {
    if (key.ctrl) {
      if (key.name == "=" || key.name == "+" || key.name == "Keypad +") Click_FontSizeUp();
      else if (key.name == "-" || key.name == "Keypad -") Click_FontSizeDown();
      else if (key.name == "F") {
        OnClick_OpenSearchUI();
        return;
      } else if (key.name == "L") {
        // The search field, emptied, for a place to go to.
        if (auto* search = searchUI ? searchUI->GetComponent<SearchUI>() : nullptr) {
          Show(searchUI, true);
          search->FocusReference();
        }
        return;
      } else if (key.name == "B" && bookMarkUI) {
        bookMarkUI->SetActive(true);
        if (auto* list = bookMarkUI->GetComponent<BookMarkUI>()) list->OnClick_Search();
        return;
      }
      continue;
    }
    if (key.name == "Right") Click_NextPage();
    else if (key.name == "Left") Click_PrevPage();
    else if (key.name == "PageDown") Click_NextJumpChapter();
    else if (key.name == "PageUp") Click_PrevJumpChapter();
    else if (key.name == "M") ToggleReadingMode();
    else if (ReaderSettings::MenuType() == 1) ChapterKey(key.name, key.shift);
  }
}

// The chapter view scrolls like a page on the desktop: Up and Down by a step (as ▲ and ▼),
// Space and Shift+Space by a screenful, Home and End to either end.
void MainUI::ChapterKey(const std::string& name, bool shift) {
  ui::Panel* panel = chpaterContentScrollView ? chpaterContentScrollView->panel() : nullptr;
  if (!panel) return;
  const float page = std::max(0.f, panel->GetViewSize().y - static_cast<float>(fontSize) * 1.5f);
  if (name == "Down") OnClick_MoveChapterModeScroll_Next();
  else if (name == "Up") OnClick_MoveChapterModeScroll_Pre();
  else if (name == "Space") ChapterScrollBy(shift ? -page : page);
  else if (name == "Home") ChapterScrollBy(-1e7f);
  else if (name == "End") ChapterScrollBy(1e7f);
}

// Moves the chapter text by `dy` (positive: later lines come into view) and keeps it inside the
// view; at an end that end's chapter button shows, as after a scroll step.
void MainUI::ChapterScrollBy(float dy) {
  ui::ScrollView* scroll = chpaterContentScrollView.get();
  if (!scroll) return;
  scroll->DisableSpring();
  scroll->MoveRelative({0, dy, 0});
  scroll->RestrictWithinBounds(true, false, scroll->canMoveVertically());
  const bool towardsEnd = dy > 0;
  Show(towardsEnd ? ChapterMode_btPreChpater : ChapterMode_btNextChpater, false);
  Show(towardsEnd ? ChapterMode_btNextChpater : ChapterMode_btPreChpater, AtChapterEdge(towardsEnd));
}

// Whether the chapter text shows its last (or first) line.
bool MainUI::AtChapterEdge(bool end) const {
  ui::ScrollView* scroll = chpaterContentScrollView.get();
  ui::Label* text = chapterContentLabel.get();
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  if (!panel || !text) return false;
  const ui::Vec4 clip = panel->finalClipRegion();
  const auto c = text->localCorners();
  const engine::Vec3 at = text->gameObject().localPosition();
  const float top = at.y + c[1].y, bottom = at.y + c[0].y;
  return end ? bottom >= clip.y - clip.w * 0.5f - 1 : top <= clip.y + clip.w * 0.5f + 1;
}

void MainUI::UpdateChapterScrollBar() {
  ui::ScrollView* scroll = chpaterContentScrollView.get();
  ui::Label* text = chapterContentLabel.get();
  ui::Widget* track = ChapterMode_ScrollBar_BG.get();
  ui::Widget* thumb = ChapterMode_ScrollBar_ICON.get();
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  if (!panel || !text || !track || !thumb) return;
  const ui::Vec4 clip = panel->finalClipRegion();
  const auto c = text->localCorners();
  const float top = text->gameObject().localPosition().y + c[1].y;
  const float textHeight = c[1].y - c[0].y;
  const float view = clip.w, range = textHeight - view;
  const float trackHeight = static_cast<float>(track->height());
  // A text that fits fills the track; a longer one gets the share it shows, never too small to grab.
  const float share = textHeight > view && textHeight > 0 ? view / textHeight : 1.f;
  const int thumbHeight = static_cast<int>(std::lround(std::clamp(trackHeight * share, std::min(trackHeight, 40.f), trackHeight)));
  const float scrolled = top - (clip.y + clip.w * 0.5f);
  const float at = range > 0 ? std::clamp(scrolled / range, 0.f, 1.f) : 0.f;
  const float offset = std::round((trackHeight - static_cast<float>(thumbHeight)) * at);
  thumb->SetDimensions(track->width(), thumbHeight);
  // The track's origin is its centre; the thumb hangs from the track's top edge.
  const engine::Vec3 z = thumb->gameObject().localPosition();
  thumb->gameObject().SetLocalPosition({0, std::round(trackHeight * 0.5f) - offset - static_cast<float>(thumbHeight) * 0.5f, z.z});
}

// Scrolls the chapter text so that the current verse is in view (near the top), or only when it
// is out of view.
void MainUI::ShowVerseInChapter(bool onlyIfHidden) {
  ui::ScrollView* scroll = chpaterContentScrollView.get();
  ui::Label* text = chapterContentLabel.get();
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  if (!panel || !text) return;
  const std::string key = std::to_string(_b) + "|" + std::to_string(_c) + "|" + std::to_string(_v);
  const auto& layout = text->layout();
  const auto& links = text->parsed().links;
  for (const auto& box : layout.links) {
    if (static_cast<size_t>(box.index) >= links.size() || links[static_cast<size_t>(box.index)] != key) continue;
    const float originY = text->gameObject().localPosition().y + text->textOrigin().y;
    const float boxTop = originY - box.y, boxBottom = boxTop - box.h;
    const ui::Vec4 clip = panel->finalClipRegion();
    const float clipTop = clip.y + clip.w * 0.5f, clipBottom = clip.y - clip.w * 0.5f;
    if (onlyIfHidden && boxTop <= clipTop + 1 && boxBottom >= clipBottom - 1) return;
    scroll->DisableSpring();
    scroll->MoveRelative({0, clipTop - static_cast<float>(fontSize) * 0.5f - boxTop, 0});
    scroll->RestrictWithinBounds(true, false, scroll->canMoveVertically());
    return;
  }
}

void MainUI::ChapterViewResized() {
  if (chpaterContentScrollView) chpaterContentScrollView->ResetPosition();
  if (started_ && _v > 1) ShowVerseInChapter(false);
}

// Like the menu screen's reading-mode entries, but the captions follow the verse on screen
// rather than the last jump, so the key never moves the reader.
void MainUI::ToggleReadingMode() {
  ReaderSettings::SetMenuType(ReaderSettings::MenuType() == 1 ? 0 : 1);
  ApplyReadingMode();
  UpdateButton(scrollView->GetCurPageNumber());
  SetChapterContent();
}

void MainUI::ApplyReadingMode() {
  const bool chapter = ReaderSettings::MenuType() == 1;
  Show(VerseMode, !chapter);
  Show(ChapterMode, chapter);
}

// B. jumps
void MainUI::Jump(int index) {
  pagerTarget_ = -1;
  lastJumpFrame_ = engine().time().frameCount;
  _index = index;
  scrollView->JumpToIndex(index);
  scrollView->AddCustomEvent(listener_);
  SetDragNotification();
  UpdateButton(scrollView->GetCurPageNumber());
}

void MainUI::JumpToIndex(int index) {
  if (!scrollView || !Store()) return;
  Jump(index);
  SetChapterContent();
}

void MainUI::JumpToIndex2(int index) {
  if (!scrollView || !Store()) return;
  Jump(index);
  SetChapterContent2();
}

// C. captions and buttons
void MainUI::UpdateButton(int index) {
  const DBBibleManager* store = Store();
  if (!store) return;
  const auto& info = store->info;
  const int N = info.GetCount_ByBible();
  // A row outside the list (a stored position this text does not have) shows its last row.
  if (N == 0) return;
  index = std::clamp(index, 0, N - 1);
  const auto& verse = info.dataList().bibleList[static_cast<size_t>(index)];
  const int b = verse.book, c = verse.chapter, v = verse.verse;
  const int pb = info.GetCurBookCount(b, c, v), nb = info.GetBookCount(b);
  const int pc = info.GetCurChapterCount(b, c), nc = info.GetChapterCount();
  const int pj = info.GetCurJustChapterCount(b, c), nj = info.GetJustChapterCount(b);

  std::string caption = info.GetBookName(Prev(b)) + " ";
  if (ReaderSettings::MenuType() != 1) {
    caption += std::to_string(pb) + " / " + std::to_string(nb) + " ( " + Percent(pb, nb) + "% )" + " _ " +
               DBBible::Info::GetALL_OfMainUI() + " : " + std::to_string(index + 1) + " / " +
               std::to_string(N) + " ( " + Percent(index + 1, N) + "% )";
  } else {
    caption += std::to_string(pj) + " / " + std::to_string(nj) + " ( " + Percent(pj, nj) + "% )" + " _ " +
               DBBible::Info::GetALL_OfMainUI() + " : " + std::to_string(pc) + " / " + std::to_string(nc) +
               " ( " + Percent(pc, nc) + "% )";
  }
  if (lbCurPagePerAllPages) lbCurPagePerAllPages->SetText(caption);
  SetPosition(b, c, v);
  UpdateButton_Verse(index);
  UpdateButton_Chapter(c);
  UpdateButton_Book(b);
}

void MainUI::UpdateButton_Verse(int index) {
  SetAlpha(SprNextPage, scrollView && scrollView->HasNextPage(index));
  SetAlpha(SprPrePage, scrollView && scrollView->HasPrevPage(index));
}

void MainUI::UpdateButton_Chapter(int c) {
  SetAlpha(SprNextJumpChapter, HasNextChapter(Next(c)));
  SetAlpha(SprPreJumpChapter, c > 1);
}

void MainUI::UpdateButton_Book(int b) {
  if (HasNextBook(Next(b))) {
    SetAlpha(SprNextBook, true);
    if (btNextBook) btNextBook->SetIsEnabled(true);
  } else {
    SetAlpha(SprNextBook, false);
  }
  SetAlpha(SprPreBook, b > 1);
}

bool MainUI::HasNextChapter(int i) const {
  const DBBibleManager* store = Store();
  return store && i >= 0 && i < store->info.GetChapterCountByBook(_b) + 1;
}

bool MainUI::HasNextBook(int i) const {
  const DBBibleManager* store = Store();
  return store && i >= 0 && i < store->info.GetCount_ByBookName() + 1;
}

bool MainUI::isNextJumpChapter() const { return HasNextChapter(Next(_c)) || HasNextBook(Next(_b)); }
bool MainUI::isPrevJumpChapter() const { return _c > 1 || _b > 1; }

int MainUI::CaptionedRow() const {
  const DBBibleManager* store = Store();
  return store ? store->info.GetIndex_ForJumpToIndex(_b, _c, _v) : 0;
}

// D. chapter view
void MainUI::SetChapterContent() {
  if (ReaderSettings::MenuType() != 1 || !Store()) return;
  SetChapterContent(Store()->info.GetChpaterContent(_b, _c));
}

void MainUI::SetChapterContent2() {
  if (ReaderSettings::MenuType() != 1 || !Store()) return;
  SetChapterContent2(Store()->info.GetChpaterContent(_b, _c));
}

void MainUI::SetChapterContent(const std::string& value) {
  if (!chapterContentLabel) return;
  SetChapterContent2(value);
  if (chpaterContentScrollView) chpaterContentScrollView->ResetPosition();
  // A jump to a later verse shows it; a new chapter opens at its top.
  if (_v > 1) ShowVerseInChapter(false);
}

void MainUI::SetChapterContent2(const std::string& value) {
  if (!chapterContentLabel) return;
  ApplyReadingMode();
  chapterContentLabel->autoResizeBoxCollider = true;
  chapterContentLabel->SetText(MarkCurrentVerse(value));
  chapterContentLabel->ResizeCollider();
}

// A small accent-coloured arrow before the current verse's number in the chapter text, so Left
// and Right show where they are; the verse's own markup stays as the store wrote it.
std::string MainUI::MarkCurrentVerse(const std::string& chapter) const {
  static constexpr std::string_view kNumber = "[sup][00FF00]", kUnderline = "[u]";
  const std::string link = "[url=" + std::to_string(_b) + "|" + std::to_string(_c) + "|" + std::to_string(_v) + "]";
  const size_t at = chapter.find(link);
  if (at == std::string::npos) return chapter;
  size_t start = chapter.rfind(kNumber, at);
  if (start == std::string::npos) return chapter;
  if (start >= kUnderline.size() && chapter.compare(start - kUnderline.size(), kUnderline.size(), kUnderline) == 0)
    start -= kUnderline.size();
  return chapter.substr(0, start) + "[sup][8B5536]▸[-][/sup]" + chapter.substr(start);
}

void MainUI::ResetChapterContent() {
  ApplyReadingMode();
  if (chapterContentLabel) {
    chapterContentLabel->autoResizeBoxCollider = true;
    chapterContentLabel->ResizeCollider();
  }
  if (chpaterContentScrollView) chpaterContentScrollView->ResetPosition();
}

// E. position captions. Each setter saves the store; SetPosition writes all three and saves
// once, so a stored position is always one whole verse, never a book from one and a chapter
// from another.
void MainUI::SetBook(int value) {
  ShowBook(value);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void MainUI::SetChapter(int value) {
  ShowChapter(value);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void MainUI::SetVerse(int value) {
  ShowVerse(value);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void MainUI::SetPosition(int b, int c, int v) {
  ShowBook(b);
  ShowChapter(c);
  ShowVerse(v);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void MainUI::ShowBook(int value) {
  if (const DBBibleManager* store = Store(); store && lbBook) lbBook->SetText(store->info.GetBookName(Prev(value)));
  _b = value;
  PlayerPrefs::SetInt("BookIndex", value);
}

void MainUI::ShowChapter(int value) {
  if (lbChapter) lbChapter->SetText(FillIn(Tr("Chapter {n}"), {{"n", std::to_string(value)}}));
  _c = value;
  PlayerPrefs::SetInt("ChapterIndex", value);
}

void MainUI::ShowVerse(int value) {
  if (lbVerse) lbVerse->SetText(FillIn(Tr("Verse {n}"), {{"n", std::to_string(value)}}));
  _v = value;
  PlayerPrefs::SetInt("VerseIndex", value);
}

// F. navigation
void MainUI::Click_NextPage() { StepVerse(+1); }
void MainUI::Click_PrevPage() { StepVerse(-1); }

// Every press moves exactly one verse from the verse the last press went to: a press while the
// pager still springs towards that verse jumps straight to the next one (the spring would read the
// row still centred and lose the press). With the pager hidden (chapter view) every step is a
// jump, so the pager, the captions and the stored verse stay the same verse.
void MainUI::StepVerse(int by) {
  if (!started_) return;
  int current = scrollView->GetCurPageNumber();
  // The list settles a jump in the next frame, which would stop a spring started meanwhile.
  const bool justJumped = engine().time().frameCount - lastJumpFrame_ <= 1;
  const bool springing = (pagerTarget_ >= 0 && pagerTarget_ != current) || justJumped;
  if (springing && pagerTarget_ >= 0) current = pagerTarget_;
  if (by > 0 ? !scrollView->HasNextPage(current) : !scrollView->HasPrevPage(current)) return;
  if (springing || !VerseMode || !VerseMode->activeInHierarchy()) {
    Jump(current + by);
    SetChapterContent2();
    if (ReaderSettings::MenuType() == 1) ShowVerseInChapter(true);
    return;
  }
  if (by > 0) scrollView->MoveToNextIndex();
  else scrollView->MoveToPrevIndex();
  pagerTarget_ = current + by;
  UpdateButton(current + by);
}

void MainUI::Click_NextBook() {
  if (!started_ || !HasNextBook(Next(_b))) return;
  _b += 1;
  _c = 1;
  _v = 1;
  JumpToIndex(Store()->info.GetIndex_ForJumpToIndex(_b, _c, _v));
}

void MainUI::Click_PrevBook() {
  if (!started_ || !(_b > 1)) return;
  _b -= 1;
  _c = 1;
  _v = 1;
  JumpToIndex(Store()->info.GetIndex_ForJumpToIndex(_b, _c, _v));
}

void MainUI::Click_NextJumpChapter() {
  if (!started_) return;
  if (HasNextChapter(Next(_c))) {
    _c += 1;
    _v = 1;
  } else if (HasNextBook(Next(_b))) {
    _b += 1;
    _c = 1;
    _v = 1;
  } else {
    return;
  }
  JumpToIndex(Store()->info.GetIndex_ForJumpToIndex(_b, _c, _v));
  Show(ChapterMode_btNextChpater, false);
  Show(ChapterMode_btPreChpater, false);
}

void MainUI::Click_PrevJumpChapter() {
  if (!started_) return;
  if (_c > 1) {
    _c -= 1;
    _v = 1;
  } else if (_b > 1) {
    _b -= 1;
    _c = 1;
    _v = 1;
  } else {
    return;
  }
  JumpToIndex(Store()->info.GetIndex_ForJumpToIndex(_b, _c, _v));
  Show(ChapterMode_btNextChpater, false);
  Show(ChapterMode_btPreChpater, false);
}

// G. chapter scroll steps
void MainUI::OnClick_MoveChapterModeScroll_Next() { ChapterScrollStep(true); }
void MainUI::OnClick_MoveChapterModeScroll_Pre() { ChapterScrollStep(false); }

void MainUI::ChapterScrollStep(bool next) {
  if (isBound) {
    if (!UIUtils::CheckButtonClickTime(1)) return;
    Show(next ? ChapterMode_btPreChpater : ChapterMode_btNextChpater, false);
    isBound = false;
  }
  fontSize = StoredFontSize();
  if (!chpaterContentScrollView) return;
  chpaterContentScrollView->MoveRelative({0, next ? static_cast<float>(fontSize) : -static_cast<float>(fontSize), 0});
  if (ui::Panel* panel = chpaterContentScrollView->panel())
    OrvDebug::DebugLog(std::to_string(panel->finalClipRegion().y) + "clip.y");
  if (chpaterContentScrollView->RestrictWithinBounds(false, false, chpaterContentScrollView->canMoveVertically())) {
    Show(next ? ChapterMode_btNextChpater : ChapterMode_btPreChpater, true);
    UIUtils::CheckButtonClickTime(next ? 0.8f : 1.0f);
    isBound = true;
  }
}

// H. font size
void MainUI::Click_FontSizeUp() {
  fontSize = std::min(fontSize, kMaxFontSize - 5) + 5;
  if (scrollView) scrollView->SendCustomEvent(ToItemValue(MainUIScrollItem::EventType::FontSizeUp), ItemValue(fontSize));
  ApplyChapterFont();
}

void MainUI::Click_FontSizeDown() {
  fontSize = std::max(fontSize, kMinFontSize + 5) - 5;
  if (scrollView)
    scrollView->SendCustomEvent(ToItemValue(MainUIScrollItem::EventType::FountSizeDown), ItemValue(fontSize));
  ApplyChapterFont();
}

// A screen set shown again (after a turn) takes the size the other set stored meanwhile.
void MainUI::OnEnable() {
  if (!started_ || !PlayerPrefs::HasKey("FontSize")) return;
  const int stored = StoredFontSize();
  if (stored == fontSize && chapterContentLabel && chapterContentLabel->fontSize() == stored) return;
  fontSize = stored;
  if (scrollView) scrollView->SendCustomEvent(ToItemValue(MainUIScrollItem::EventType::FontSizeUp), ItemValue(fontSize));
  if (chapterContentLabel) {
    chapterContentLabel->SetFontSize(fontSize);
    chapterContentLabel->ResizeCollider();
  }
}

void MainUI::ApplyChapterFont() {
  if (chapterContentLabel) {
    chapterContentLabel->SetFontSize(fontSize);
    chapterContentLabel->autoResizeBoxCollider = true;
    chapterContentLabel->ResizeCollider();
  }
  if (chpaterContentScrollView) chpaterContentScrollView->ResetPosition();
  PlayerPrefs::SetInt("FontSize", fontSize);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

// J. verse tap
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

// K. drag notifications
void MainUI::SetDragNotification() {
  if (!ScrollView) return;
  ScrollView->onDragStarted = [this] { onDragStarted(); };
  ScrollView->onDragFinished = [this] { onDragFinished(); };
  ScrollView->onStoppedMoving = [this] { onStoppedMoving(); };
  ScrollView->onMomentumMove = [this] { onMomentumMove(); };
}

void MainUI::onDragStarted() {
  pagerTarget_ = -1;  // the finger decides where the pager goes now
  UpdateButton(scrollView->GetCurPageNumber());
}
void MainUI::onDragFinished() { UpdateButton(scrollView->GetCurPageNumber()); }
void MainUI::onStoppedMoving() { UpdateButton(scrollView->GetCurPageNumber()); }

// L. other screens
void MainUI::OnClick_OpenSelectBookUI() { Show(selectBookUI, true); }

void MainUI::OnClick_OpenSelectChapterUI() {
  const DBBibleManager* store = Store();
  if (!store || !selectChapterUI) return;
  const int n = store->info.GetChapterCountByBook(_b);
  Show(selectChapterUI, true);
  selectChapterUI->SetBookIndex(_b);
  selectChapterUI->SetItemCount(n);
}

void MainUI::OnClick_OpenSelectVerseUI() {
  const DBBibleManager* store = Store();
  if (!store || !selectVerseUI) return;
  const int n = store->info.GetVerseCountByBookWithChapter(_b, _c);
  Show(selectVerseUI, true);
  selectVerseUI->SetBookIndex(_b);
  selectVerseUI->SetChapterIndex(_c);
  selectVerseUI->SetItemCount(n);
}

void MainUI::OnClick_OpenMenuUI() { Show(menuUI, true); }
void MainUI::OnClick_OpenSearchUI() {
  auto* search = searchUI ? searchUI->GetComponent<SearchUI>() : nullptr;
  if (search) search->OnClick_Search();
  Show(searchUI, true);
  // The keyword field takes the keyboard at once: a desktop user opens the search and types.
  if (search) search->FocusKeyword();
}
void MainUI::OnClick_OpenSetting() {
  Show(settingUI, true);
  if (SettingUI* setting = settingUI ? settingUI->GetComponent<SettingUI>() : nullptr) {
    setting->Update_lbCurLanguage();
    setting->Update_lbCurScreenOri();
  }
}

}  // namespace lectio

namespace lectio {

void MainUIPagerWheel::OnScroll(float delta) {
  auto* ui = gameObject().GetComponentInParent<MainUI>();
  if (!ui || !ui::Modal::TakesInput(gameObject())) return;
  // Away from the user shows what lies above: the previous verse.
  if (delta > 0) ui->Click_PrevPage();
  else if (delta < 0) ui->Click_NextPage();
}

}  // namespace lectio
