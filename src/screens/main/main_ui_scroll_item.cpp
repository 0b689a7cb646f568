/*
 * Fills one row of the verse pager with the verse at its itemDataIndex, and with the second text's
 * verse when there is one, then fits the labels to the row. Start hooks the row to the list's row
 * and custom events: a row event refills it, while a font-size event only resizes and refits it.
 * Both paths reach FitTo, which styles the labels before the layout node fits them, so the texts
 * must be set before a fit, as RefreshScrollItem does.
 */
#include "screens/main/main_ui_scroll_item.hpp"

#include <algorithm>
#include <cmath>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/missing_chapter.hpp"
#include "screens/main/reading_look.hpp"
#include "store/db_bible_manager.hpp"
#include "store/parallel_text.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {

void MainUIScrollItem::Start() {
  if (lbText) {
    // The reader above the row supplies the stored size; a row with no MainUI over it starts at
    // the default.
    const MainUI* reader = gameObject().GetComponentInParent<MainUI>();
    lbText->SetFontSize(reader ? reader->Model().fontSize() : MainUI::kDefaultFontSize);
    lbText->autoResizeBoxCollider = true;
    lbText->ResizeCollider();
  }
  thisScrollItem = gameObject().GetComponent<UIInfiniteScrollItem>();
  if (!thisScrollItem) {
    engine::Log::Info("thisScrollItem == null");
    return;
  }
  rowListener_ = ItemNotifyCallback([this](ItemEventType t, int i) { CallBack_Event(t, i); }, this);
  customListener_ = ItemCustomListener([this](const ItemValue& t, const ItemValue& v) { CallBack_Event(t, v); }, this);
  thisScrollItem->AddEvent(rowListener_);
  thisScrollItem->AddCustomEvent(customListener_);
  RefreshScrollItem();
  Invoke([this] { Init(); }, 0.00000001f);
}

namespace {
// The verse row, or for the empty verse that stands for a chapter the text lacks, a word on it.
std::string VerseText(const DBBibleManager& store, int row) {
  const auto& list = store.info.dataList().bibleList;
  if (row >= 0 && static_cast<size_t>(row) < list.size()) {
    const DBBible::Bible& v = list[static_cast<size_t>(row)];
    // A verse of only whitespace asks for the note, but the note comes back empty unless the store
    // counts its chapter as blank, so a lone blank verse falls through to the ordinary text.
    if (v.text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      if (std::string note = MissingChapterNote(store, v.book, v.chapter, false); !note.empty()) return note;
    }
  }
  std::string text = store.info.GetText(row);
  if (std::string marker = store.info.GetNoteMarker(row); !marker.empty()) text += " " + marker;
  return text;
}
}  // namespace

void MainUIScrollItem::RefreshScrollItem() {
  if (!lbText || !thisScrollItem) return;
  lbText->autoResizeBoxCollider = true;
  const DBBibleManager* store = DBBibleManager::Instance();
  // Each text in the glyph forms of its own language's region.
  if (store) lbText->SetLanguage(reading_look::Face(store->textFontLanguage(), reading_look::For(gameObject())));
  lbText->SetText(store ? VerseText(*store, thisScrollItem->itemDataIndex) : std::string());
  if (lbSecond) {
    const bool two = store && store->hasSecond();
    // showsTwoTexts reads this active flag, so it is set before FitTexts runs below.
    lbSecond->gameObject().SetActive(two);
    if (two) lbSecond->SetLanguage(reading_look::Face(store->secondFontLanguage(), reading_look::For(gameObject())));
    if (two) lbSecond->SetText(DBBible::PartnerText(store->info, store->secondInfo, thisScrollItem->itemDataIndex));
  }
  FitTexts();
  lbText->ResizeCollider();
}

bool MainUIScrollItem::showsTwoTexts() const { return lbText && lbSecond && lbSecond->gameObject().activeSelf(); }

void MainUIScrollItem::FitTexts() {
  if (auto* row = gameObject().GetComponent<ui::Widget>())
    FitTo({static_cast<float>(row->width()), static_cast<float>(row->height())});
}

void MainUIScrollItem::FitTo(engine::Vec2 size) {
  auto* lines = gameObject().GetComponent<ui::LayoutNode>();
  if (!lines || !lbText) return;
  auto* first = lbText->gameObject().GetComponent<ui::LayoutNode>();
  const bool two = showsTwoTexts();
  // A second text can be on yet have no words for this verse; its label then stays active but
  // takes no part in the layout or the spacing.
  const bool partner = two && !lbSecond->text().empty();
  // A first size of 32 gives 32 * 0.8 + 0.5 = 26.1, cut to 26; half of kMinFontSize is the floor.
  if (two)
    lbSecond->SetFontSize(std::max(MainUI::kMinFontSize / 2,
                                   static_cast<int>(static_cast<float>(lbText->fontSize()) * kSecondScale + 0.5f)));
  // The stored face and line spacing, for the size now (a setting changed fits the rows again).
  if (const DBBibleManager* store = DBBibleManager::Instance()) {
    const reading_look::Look look = reading_look::For(gameObject());
    reading_look::Apply(lbText.get(), store->textFontLanguage(), reading_look::kVerseGap, look);
    if (two) reading_look::Apply(lbSecond.get(), store->secondFontLanguage(), reading_look::kPartnerGap, look);
  }
  if (auto* second = lbSecond ? lbSecond->gameObject().GetComponent<ui::LayoutNode>() : nullptr)
    second->participates = partner;
  // One text fills the row (shrinking its font when long); two share it, centred as a pair.
  if (first) first->Stretch(two ? 0 : 1);
  // At size 30 the gap between the pair is 18.
  lines->Spacing(partner ? static_cast<float>(lbText->fontSize()) * 0.6f : 0.f);
  lines->Fit(size);
  lbText->ResizeCollider();
  if (two) lbSecond->ResizeCollider();
}

void MainUIScrollItem::Init() {
  auto* widget = gameObject().GetComponent<ui::Widget>();
  if (!widget || !lbText) return;
  OrvDebug::DebugLog(std::to_string(widget->height()));
  lbText->autoResizeBoxCollider = true;
  FitTexts();
}

void MainUIScrollItem::CallBack_Event(ItemEventType event_type, int target_itemDataIndex) {
  // The event names a row of the verse list, and only an item now holding that row refills.
  if (thisScrollItem && event_type == ItemEventType::Start && target_itemDataIndex == thisScrollItem->itemDataIndex)
    RefreshScrollItem();
}

void MainUIScrollItem::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  if (!thisScrollItem || !lbText) return;
  const auto code = ItemInt(event_type);
  const auto size = ItemInt(value);
  // OpenTextUI matches neither branch below, so a tap leaves the row's look alone.
  if (!code || !size) return;
  // The value is the new size itself, not a step: MainUI also sends FontSizeUp when the reading
  // look changes or a hidden set shows again, and FitTo then reapplies the look.
  if (*code == static_cast<int>(EventType::FontSizeUp)) {
    lbText->autoResizeBoxCollider = true;
    lbText->SetFontSize(*size);
    lbText->ResizeCollider();
    FitTexts();
  } else if (*code == static_cast<int>(EventType::FountSizeDown)) {
    lbText->autoResizeBoxCollider = true;
    lbText->SetFontSize(*size);
    FitTexts();
  }
}

}  // namespace lectio
