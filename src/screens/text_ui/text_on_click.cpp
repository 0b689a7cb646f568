#include "screens/text_ui/text_on_click.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {

void Text_OnClick::OnClick() {
  auto* label = gameObject().GetComponent<ui::Label>();
  if (!label) return;
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  std::string link = router ? label->GetUrlAtPosition(router->lastWorldPosition()) : std::string();
  // A pager row is one verse: a tap anywhere on its text (beside a short verse's end, below
  // its last line) opens that verse.
  if (link.empty() && infiScrollItem && !label->parsed().links.empty()) link = label->parsed().links.front();
  OrvDebug::DebugLog(link);
  if (link.empty()) return;
  // A note's marker opens the note.
  if (link.starts_with(DBBible::kNoteLinkPrefix)) {
    if (TextUI* panel = textUI ? textUI.get() : TextUI::Instance())
      panel->OpenNote(link.substr(DBBible::kNoteLinkPrefix.size()));
    return;
  }
  // Shift+click runs a selection of verses from the one chosen before to this one.
  if (engine().input().pointerShift()) {
    if (TextUI* panel = textUI ? textUI.get() : TextUI::Instance()) panel->ExtendSelection(link);
    return;
  }
  if (infiScrollItem) {
    label->autoResizeBoxCollider = true;
    label->ResizeCollider();
    infiScrollItem->SendCustomEvent(MainUIScrollItem::EventType::OpenTextUI, ItemValue(link));
  }
  if (textUI) textUI->OpenVerse(link);
}

}  // namespace lectio
