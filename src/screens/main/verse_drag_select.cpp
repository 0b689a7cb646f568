/*
 * Selects verses by holding and then dragging. A press notes the verse under the pointer; Update
 * starts the selection once the hold has lasted, unless a drag came first. From then on drags
 * extend it, and the release opens the panel on the range.
 */
#include "screens/main/verse_drag_select.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"

namespace lectio {

std::string VerseDragSelect::KeyUnderPointer() const {
  const auto* label = gameObject().GetComponent<ui::Label>();
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  if (!label || !router) return {};
  std::string key = label->GetUrlAtPosition(router->lastWorldPosition());
  // A note link is not a verse, so it can neither start nor extend a selection.
  if (key.starts_with(DBBible::kNoteLinkPrefix)) key.clear();
  return key;
}

void VerseDragSelect::OnPress(bool pressed) {
  if (!pressed) {
    // Read before Stop, which clears it.
    const bool was = selecting_;
    Stop();
    // The range chosen: the panel acts on it.
    if (TextUI* panel = TextUI::Instance(); was && panel && panel->hasRange()) panel->OpenSelection();
    return;
  }
  pressed_ = true;
  moved_ = selecting_ = false;
  pressedAt_ = engine().time().unscaledTime;
  anchor_ = last_ = KeyUnderPointer();
}

void VerseDragSelect::Update() {
  // A press that began off any verse has an empty anchor and never selects.
  if (!pressed_ || moved_ || selecting_ || anchor_.empty()) return;
  if (engine().time().unscaledTime - pressedAt_ < kHoldSeconds) {
    engine().RequestFrame();  // the hold ends without an event
    return;
  }
  TextUI* panel = TextUI::Instance();
  if (!panel) return;
  selecting_ = true;
  // From here the drag is the selection's, not the chapter's scroll.
  if (auto* drag = gameObject().GetComponent<ui::DragScrollView>()) {
    // Ends the press on the scroll view before its drag component goes off.
    if (ui::ScrollView* view = drag->target()) view->Press(false);
    drag->SetEnabled(false);
  }
  panel->BeginSelection(anchor_);
}

void VerseDragSelect::OnDrag(engine::Vec2) {
  if (!pressed_) return;
  if (!selecting_) {
    moved_ = true;  // a drag before the hold: the chapter scrolls
    return;
  }
  const std::string key = KeyUnderPointer();
  // Between verses the range stays as it was, and moving within one verse does not extend it
  // again.
  if (key.empty() || key == last_) return;
  last_ = key;
  if (TextUI* panel = TextUI::Instance()) panel->ExtendSelection(key, false);
}

// Gives scrolling back if the label goes away during a selection, without opening the panel.
void VerseDragSelect::OnDisable() { Stop(); }

void VerseDragSelect::Stop() {
  if (selecting_)
    if (auto* drag = gameObject().GetComponent<ui::DragScrollView>()) drag->SetEnabled(true);
  pressed_ = moved_ = selecting_ = false;
  anchor_.clear();
  last_.clear();
}

}  // namespace lectio
