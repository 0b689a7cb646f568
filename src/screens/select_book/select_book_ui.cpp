#include "screens/select_book/select_book_ui.hpp"

#include <cctype>
#include <climits>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui_scroll_item.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/reader_settings.hpp"
#include "store/verse_reference.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

// Typed letters are one search while they come less than this far apart (real seconds).
constexpr double kTypingPause = 1.0;

// The character a key types, for a frame without typed text (a platform that sends keys only);
// empty for other keys.
std::string KeyText(const engine::KeyEvent& key) {
  if (key.ctrl) return {};
  if (key.name == "Space") return " ";
  if (key.name.size() != 1) return {};
  const unsigned char c = static_cast<unsigned char>(key.name[0]);
  if (!std::isalnum(c)) return {};
  return std::string(1, static_cast<char>(std::tolower(c)));
}

// The row of book `b` in the list (books count from 1); the smallest int stays itself.
int BookRow(int b) { return b > INT_MIN ? b - 1 : b; }

}  // namespace

void SelectBookUI::Start() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (scrollView && store) scrollView->SetItemCount(store->info.GetCount_ByBookName());
  ListenToList();
  if (lbTitle) lbTitle->SetText(DBBibleManagerStrings::GetTitle_OfSelectBookUI());
  if (lbClose) lbClose->SetText(DBBibleManagerStrings::GetClose_OfSelectUI());
  if (mianUI) ShowBook(BookRow(mianUI->_b));
}

// Every opening after the first shows the reader's book again; the first is done by Start.
void SelectBookUI::OnEnable() {
  SelectScreen::OnEnable();
  typed_.clear();
  composing_.clear();
  if (started() && mianUI) ShowBook(BookRow(mianUI->_b));
  if (lbTitle) lbTitle->SetText(DBBibleManagerStrings::GetTitle_OfSelectBookUI());
}

void SelectBookUI::OnDisable() { engine().input().RequestTextInput(std::nullopt); }

void SelectBookUI::Refill() {
  if (mianUI) ShowBook(BookRow(mianUI->_b));
}

void SelectBookUI::ShowBook(int position) {
  if (!scrollView || scrollView->GetLastIndex() == 0) return;
  if (mianUI) MarkCurrent(BookRow(mianUI->_b));
  scrollView->JumpToCentre(position);
  ListenToList();
}

int SelectBookUI::PositionCount() const {
  const DBBibleManager* store = DBBibleManager::Instance();
  return store ? store->info.GetCount_ByBookName() : 0;
}

void SelectBookUI::Update() {
  SelectScreen::Update();
  if (!gameObject().activeInHierarchy() || !ui::Modal::TakesInput(gameObject())) return;
  // Typed text in any script (the input method's too) comes only while it is asked for.
  engine::Input& input = engine().input();
  input.RequestTextInput(engine::Rect{0, 0, 40, 40});
  bool text = false;
  for (const engine::TextEvent& t : input.textEvents()) {
    text = true;
    if (t.type == engine::TextEvent::Type::Compose) {
      composing_ = t.text;
      Find();
    } else {
      composing_.clear();
      Type(t.text);
    }
  }
  for (const engine::KeyEvent& key : input.keys()) {
    if (key.name == "Backspace" && !typed_.empty()) {
      // One character off the end.
      size_t end = typed_.size() - 1;
      while (end > 0 && (static_cast<unsigned char>(typed_[end]) & 0xC0) == 0x80) --end;
      typed_.resize(end);
      typedAt_ = engine().time().unscaledTime;
      Find();
      continue;
    }
    // The same letter comes as a key and as text where the platform types text.
    if (text) continue;
    const std::string typedKey = KeyText(key);
    if (!typedKey.empty()) Type(typedKey);
  }
}

void SelectBookUI::Type(const std::string& text) {
  const double now = engine().time().unscaledTime;
  if (typedAt_ < 0 || now - typedAt_ > kTypingPause) typed_.clear();
  typedAt_ = now;
  typed_ += text;
  Find();
}

// The first book whose own name begins with what was typed, else the book an abbreviation or
// English name stands for.
void SelectBookUI::Find() {
  const DBBibleManager* store = DBBibleManager::Instance();
  const std::string key = ReferenceNames::Key(typed_ + composing_);
  if (!store || key.empty()) return;
  const int count = store->info.GetCount_ByBookName();
  int found = -1;
  for (int b = 0; b < count && found < 0; ++b)
    if (ReferenceNames::Key(store->info.GetBookName(b)).starts_with(key)) found = b;
  if (found < 0) {
    const int book = ReferenceNamesFor(ReaderSettings::Language(), store->info).Find(typed_ + composing_);
    for (int b = 0; b < count && book > 0 && found < 0; ++b)
      if (store->info.dataList().bookNameList[static_cast<size_t>(b)].book == book) found = b;
  }
  if (lbTitle)
    lbTitle->SetText(found < 0 ? DBBibleManagerStrings::GetNoBookFound_OfSelectBookUI()
                               : DBBibleManagerStrings::GetTitle_OfSelectBookUI());
  if (found >= 0) ShowFound(found);
}

void SelectBookUI::Choose(int position) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  JumpTo(store->info.GetIndex_ForJumpToIndex(position + 1, 1, 1));
}

void SelectBookUI::JumpTo(int row) {
  MainUI* main = mianUI.get();
  if (main) main->JumpToIndex(row);
  OnClick_Close();
  if (main) main->OnClick_OpenSelectChapterUI();
}

void SelectBookUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  const auto code = ItemInt(event_type);
  const auto row = ItemInt(value);
  if (!code || *code != static_cast<int>(SelectBookUIScrollItem::EventType::SelectBook) || !row) return;
  JumpTo(*row);
}

}  // namespace lectio
