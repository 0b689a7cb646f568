/*
 * Pages a list held in one label and lets the keyboard walk its entries. Buttons and
 * PageUp/PageDown move CurPage and call the subclass's ShowPage, which is expected to hand its
 * text to ShowPageText; that sets AllPage, the buttons and the view. Entries are not stored: they
 * are read back from the links of the label's text, so chosen_ is an index that holds only for the
 * text now shown. Choosing an entry draws a bar beside it and scrolls the least distance that
 * brings it into the clip.
 */
#include "screens/kit/paged_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/theme.hpp"
#include "screens/kit/page_card.hpp"
#include "screens/select_common/paging.hpp"

namespace lectio {

void PagedScreen::OnClick_NextPage() {
  if (paging::Next(CurPage, AllPage)) ShowPage();
}

void PagedScreen::OnClick_PrePage() {
  if (paging::Prev(CurPage)) ShowPage();
}

void PagedScreen::OnClick_Close() { gameObject().SetActive(false); }

void PagedScreen::ShowPageText(const std::string& text, int count, bool toTop) {
  // The index and its bar belong to the old text, so both go before the new text is set.
  chosen_ = -1;
  if (chosenMark_) chosenMark_->SetActive(false);
  // AllPage is the index of the last page, counted from 0 like CurPage, which is why the next
  // button is usable only while CurPage is below it.
  AllPage = paging::LastPage(count, _pageCount);
  if (lbContents) {
    lbContents->autoResizeBoxCollider = true;
    lbContents->SetText(text);
    lbContents->ResizeCollider();
  }
  if (lbPageState) lbPageState->SetText(paging::State(CurPage, AllPage));
  SetPageButton(btPrePage, CurPage > 0);
  SetPageButton(btNextPage, CurPage < AllPage);
  if (toTop && scrollView) scrollView->ResetPosition();
}

bool PagedScreen::PageKey(const engine::KeyEvent& key) {
  if (key.ctrl) return false;
  // The key counts as handled even on the last page, where nothing moves.
  if (key.name == "PageDown") OnClick_NextPage();
  else if (key.name == "PageUp") OnClick_PrePage();
  else return ChooseKey(key);
  return true;
}

std::vector<std::string> PagedScreen::PageEntries() const {
  std::vector<std::string> out;
  if (!lbContents) return out;
  // Parsed links and layout are read straight after this, so they must match the label's current
  // text.
  lbContents->ProcessText();
  const auto& links = lbContents->parsed().links;
  for (const auto& box : lbContents->layout().links) {
    const auto i = static_cast<size_t>(box.index);
    // A link broken over two lines has two boxes with one index, and several links may share a
    // key; the search keeps the first of each.
    if (i < links.size() && std::find(out.begin(), out.end(), links[i]) == out.end()) out.push_back(links[i]);
  }
  return out;
}

bool PagedScreen::ChooseKey(const engine::KeyEvent& key) {
  if (key.alt || key.shift) return false;
  const bool down = key.name == "Down", up = key.name == "Up";
  const bool open = key.name == "Return" || key.name == "Keypad Enter";
  if (!down && !up && !open) return false;
  // A field holding the keyboard has these keys for itself (Up and Down recall searches there).
  if (const ui::UIInputRouter* router = ui::UIInputRouter::Current(); router && router->keyboardFocus()) return false;
  const std::vector<std::string> entries = PageEntries();
  if (entries.empty()) return false;
  if (open) {
    // Enter opens nothing until Up or Down has chosen an entry.
    if (chosen_ < 0 || chosen_ >= static_cast<int>(entries.size())) return false;
    return OpenPageLink(*lbContents, entries[static_cast<size_t>(chosen_)]);
  }
  const int last = static_cast<int>(entries.size()) - 1;
  // With 3 entries, the first Down chooses 0 and the first Up chooses 2; after that the choice
  // stops at the ends, so Down on 2 stays on 2.
  chosen_ = chosen_ < 0 ? (down ? 0 : last) : std::clamp(chosen_ + (down ? 1 : -1), 0, last);
  ShowChosen();
  return true;
}

void PagedScreen::ShowChosen() {
  const std::vector<std::string> entries = PageEntries();
  if (!lbContents || chosen_ < 0 || chosen_ >= static_cast<int>(entries.size())) return;
  const std::string& want = entries[static_cast<size_t>(chosen_)];
  const auto& links = lbContents->parsed().links;
  // The entry's lines: from the top of its first link to the foot of its last.
  float from = 0, to = 0;
  bool found = false;
  for (const auto& box : lbContents->layout().links) {
    if (static_cast<size_t>(box.index) >= links.size() || links[static_cast<size_t>(box.index)] != want) continue;
    from = found ? std::min(from, box.y) : box.y;
    to = found ? std::max(to, box.y + box.h) : box.y + box.h;
    found = true;
  }
  if (!found) return;
  // The bar is made on first need and then reused; as a child of the label it moves with the text.
  if (!chosenMark_) {
    engine::GameObject* mark = engine().CreateObject("ChosenMark", &lbContents->gameObject());
    auto* bar = mark->AddComponent<ui::Sprite>();
    bar->SetColor(ui::kTheme.colors.focus);
    bar->SetDepth(lbContents->depth() + 1);
    chosenMark_ = mark;
  }
  // A bar down the left of the entry, in the label's own space, so it scrolls with it.
  const engine::Vec2 origin = lbContents->textOrigin();
  const float barW = 6;
  // Link boxes measure y downwards, local space upwards. With origin.y 0 and an entry from 40 to
  // 70, top is -40, height 30 and the bar's centre -55.
  const float top = origin.y - from, height = std::max(to - from, 1.f);
  chosenMark_->SetLocalPosition({origin.x - barW, top - height / 2, 0});
  if (auto* bar = chosenMark_->GetComponent<ui::Sprite>())
    bar->SetDimensions(static_cast<int>(barW), static_cast<int>(std::lround(height)));
  chosenMark_->SetActive(true);
  // Into sight: the clip's edges in the scroll panel's space, where the label hangs.
  ui::Panel* panel = scrollView ? scrollView->panel() : nullptr;
  if (!panel) return;
  const ui::Vec4 clip = panel->finalClipRegion();
  const float clipTop = clip.y + clip.w * 0.5f, clipBottom = clip.y - clip.w * 0.5f;
  const float at = lbContents->gameObject().localPosition().y;
  const float boxTop = at + top, boxBottom = at + top - height;
  float dy = 0;
  // The top is tested first, so an entry taller than the view shows its start. For a clip from 200
  // to -200 and an entry from -190 to -230, dy is 30 and the text moves up by 30.
  if (boxTop > clipTop) dy = clipTop - boxTop;
  else if (boxBottom < clipBottom) dy = clipBottom - boxBottom;
  if (dy == 0) return;
  scrollView->DisableSpring();
  scrollView->MoveRelative({0, dy, 0});
  scrollView->RestrictWithinBounds(true, false, scrollView->canMoveVertically());
}

}  // namespace lectio
