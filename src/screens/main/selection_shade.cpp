/*
 * Draws a coloured sprite behind each line piece of the selected verses. LateUpdate compares the
 * selection's revision, the text and the layout size with those last drawn, and redraws only when
 * one differs. Sprites are pooled and the unused ones hidden.
 */
#include "screens/main/selection_shade.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/sprite.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/text_ui/text_ui.hpp"

namespace lectio {

void SelectionShade::LateUpdate() {
  auto* label = gameObject().GetComponent<ui::Label>();
  if (!label) return;
  // The search runs once, even if it finds nothing, so that labels without a panel do not repeat
  // it every frame.
  if (!panel_ && !searched_) {
    panel_ = engine().FindObjectOfType<TextUI>(true);
    searched_ = true;
  }
  const TextUI* panel = panel_.get();
  const unsigned revision = panel ? panel->selection.revision() : 0;
  const bool any = panel && panel->hasRange();
  // Nothing selected and nothing drawn: nothing to follow.
  if (!any && shown_ == 0) {
    revision_ = revision;
    return;
  }
  const auto& layout = label->layout();
  if (revision == revision_ && label->text() == text_ && layout.width == width_ && layout.height == height_) return;
  revision_ = revision;
  text_ = label->text();
  width_ = layout.width;
  height_ = layout.height;

  const auto& links = label->parsed().links;
  const engine::Vec2 origin = label->textOrigin();
  int used = 0;
  if (any) {
    for (const auto& box : layout.links) {
      // The index comes from the layout and the links from the parsed text, so it is checked
      // before use.
      if (box.index < 0 || static_cast<size_t>(box.index) >= links.size()) continue;
      if (!panel->Selected(links[static_cast<size_t>(box.index)])) continue;
      if (static_cast<size_t>(used) == boxes_.size())
        boxes_.push_back(
            kit::Rect(engine(), "Selected", &gameObject(), {}, 4, 4, kit::colors::kSelection, 0, label->depth() - 1));
      ui::Sprite* shade = boxes_[static_cast<size_t>(used++)].get();
      // A line's height, so the pieces of one verse join into one block.
      const float h = std::max(box.h, layout.lineHeight + static_cast<float>(label->spacingY()));
      shade->SetDimensions(static_cast<int>(box.w + 0.5f), static_cast<int>(h + 0.5f));
      // The sprite is placed by its centre, and layout y runs down while local y runs up. With the
      // origin at 0, a box at x 10 and 40 wide is centred at 30.
      shade->gameObject().SetLocalPosition({origin.x + box.x + box.w * 0.5f, origin.y - box.y - h * 0.5f, 0});
      shade->gameObject().SetActive(true);
    }
  }
  for (size_t i = static_cast<size_t>(used); i < boxes_.size(); ++i)
    if (boxes_[i]) boxes_[i]->gameObject().SetActive(false);
  // Still above 0 when a selection has just ended, which lets one more pass through to hide the
  // sprites.
  shown_ = used;
}

}  // namespace lectio
