#include "screens/select_book/select_book_ui.hpp"

#include <cctype>
#include <climits>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_book/select_book_ui_scroll_item.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

// Typed letters are one search while they come less than this far apart (real seconds).
constexpr double kTypingPause = 1.0;

// The character a key types into the search, folded to lower case; empty for other keys.
std::string TypedText(const engine::KeyEvent& key) {
  if (key.ctrl) return {};
  if (key.name == "Space") return " ";
  if (key.name.size() != 1) return {};
  const unsigned char c = static_cast<unsigned char>(key.name[0]);
  if (!std::isalnum(c)) return {};
  return std::string(1, static_cast<char>(std::tolower(c)));
}

bool StartsWithFolded(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (static_cast<char>(c < 0x80 ? std::tolower(c) : c) != prefix[i]) return false;
  }
  return true;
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
  if (started() && mianUI) ShowBook(BookRow(mianUI->_b));
}

void SelectBookUI::Refill() {
  if (mianUI) ShowBook(BookRow(mianUI->_b));
}

void SelectBookUI::ShowBook(int position) {
  if (!scrollView || scrollView->GetLastIndex() == 0) return;
  if (mianUI) MarkCurrent(BookRow(mianUI->_b));
  scrollView->JumpToCentre(position);
  ListenToList();
}

void SelectBookUI::Update() {
  for (const engine::KeyEvent& key : engine().input().keys()) {
    if (key.name == "Backspace" && !typed_.empty()) {
      typed_.pop_back();
      typedAt_ = engine().time().unscaledTime;
      continue;
    }
    const std::string text = TypedText(key);
    if (!text.empty()) Type(text);
  }
}

void SelectBookUI::Type(const std::string& text) {
  const double now = engine().time().unscaledTime;
  if (typedAt_ < 0 || now - typedAt_ > kTypingPause) typed_.clear();
  typedAt_ = now;
  typed_ += text;
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const int count = store->info.GetCount_ByBookName();
  for (int b = 0; b < count; ++b) {
    if (StartsWithFolded(store->info.GetBookName(b), typed_)) {
      ShowBook(b);
      return;
    }
  }
}

void SelectBookUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  const auto code = ItemInt(event_type);
  const auto row = ItemInt(value);
  if (!code || *code != static_cast<int>(SelectBookUIScrollItem::EventType::SelectBook) || !row) return;
  if (mianUI) mianUI->JumpToIndex(*row);
  OnClick_Close();
}

}  // namespace lectio
