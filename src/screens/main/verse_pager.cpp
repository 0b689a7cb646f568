#include "screens/main/verse_pager.hpp"

#include "platform/engine/engine.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void VersePager::Listen(ItemCustomListener listener) {
  listener_ = std::move(listener);
  if (list) list->AddCustomEvent(listener_);
}

void VersePager::Fill(int count, int row) {
  if (!list) return;
  list->SetItemCount(count);
  list->JumpToIndex(row);
}

void VersePager::JumpTo(int row) {
  target_ = -1;
  lastJumpFrame_ = engine().time().frameCount;
  if (!list) return;
  list->JumpToIndex(row);
  list->AddCustomEvent(listener_);
}

int VersePager::Current() const { return list ? list->GetCurPageNumber() : 0; }

VersePager::Step VersePager::PlanStep(int by, bool shown) const {
  if (!list) return {};
  int current = list->GetCurPageNumber();
  // The list settles a jump in the next frame, which would stop a spring started meanwhile.
  const bool justJumped = engine().time().frameCount - lastJumpFrame_ <= 1;
  const bool springing = (target_ >= 0 && target_ != current) || justJumped;
  // A press while the pager still springs goes on from where it springs to (the spring would
  // read the row still centred and lose the press).
  if (springing && target_ >= 0) current = target_;
  if (by > 0 ? !list->HasNextPage(current) : !list->HasPrevPage(current)) return {};
  return {current + by, springing || !shown};
}

void VersePager::Spring(const Step& step, int by) {
  if (!list) return;
  if (by > 0) list->MoveToNextIndex();
  else list->MoveToPrevIndex();
  target_ = step.row;
}

void VersePager::SendFontSize(int code, int size) {
  if (list) list->SendCustomEvent(ItemValue(code), ItemValue(size));
}

}  // namespace lectio
